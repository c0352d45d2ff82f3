// Functions over child grids, query grids and the database (COUNT, SUM, MERGE, RECID, DBGET
// and their relatives) read report queries, which are not part of the build yet. Until they
// are, a call says so plainly instead of giving a made-up value.

#include <stdexcept>

#include "expr/expr_strings.h"
#include "expr/functions_internal.h"
#include "expr/value_convert.h"

namespace expr::fn {

TValue NotAvailable(const TCall& call) {
    throw std::runtime_error(FormatText(rs::funcnotavail, FunctionTable()[call.Node.Index].Name));
}

}  // namespace expr::fn
