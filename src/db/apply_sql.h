#pragma once
// The statements that write a result's changed and appended rows back to its table.

#include <string>
#include <vector>

#include "db/query.h"
#include "db/value.h"

namespace db {

struct TApplyStatement {
    std::string Sql;
    std::vector<TValue> Params;
    friend bool operator==(const TApplyStatement&, const TApplyStatement&) = default;
};

// One statement per changed or appended row, in row order: an update of the changed columns
// keyed by the row's original "id", or an insert of the columns that were set. Only columns of
// the key column's table are written; expressions and joined columns are left out. Names are
// quoted as the database reported them, values go as parameters. Throws EDatabaseError when a
// row changed but the result has no "id" column of a table.
std::vector<TApplyStatement> BuildApplyStatements(const TQuery& query);

}  // namespace db
