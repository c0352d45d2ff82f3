#pragma once
// Internal to db/: running one SQL statement with bound parameters on an attachment and a
// transaction, and reading its rows into a TQuery.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/fb_api.h"
#include "db/query.h"
#include "db/value.h"

namespace db::fb {

struct TRunResult {
    std::unique_ptr<TQuery> Rows;  // set when rows were asked for
    uint64_t Affected = 0;         // rows inserted, updated or deleted
    bool IsDdl = false;            // a schema statement (committed by script runners)
};

enum class TFetch { Rows, None };

// Prepares and runs `sql` (dialect 3). A select's rows are all fetched (blobs read fully) when
// `fetch` is TFetch::Rows. Throws EDatabaseError.
TRunResult RunStatement(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                        const std::string& sql, const std::vector<TValue>& params, TFetch fetch);

}  // namespace db::fb
