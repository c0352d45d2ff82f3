/*
 * Ends a request's transaction only once: it commits or rolls back through the engine and keeps
 * any thrown error as text.
 */
#include "db/request_scope.h"

#include "db/db_engine.h"

namespace db {

std::optional<std::string> TRequestScope::Finish() noexcept {
    if (finished_)
        return error_;
    finished_ = true;
    try {
        // Without a connection there is nothing to end.
        if (!engine_.Connected())
            return error_;
        if (succeeded_)
            engine_.Commit();
        else
            engine_.Rollback();
    } catch (const std::exception& error) {
        error_ = error.what();
    } catch (...) {
        error_ = "unknown error";
    }
    return error_;
}

}  // namespace db
