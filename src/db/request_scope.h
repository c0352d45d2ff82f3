#pragma once
// TRequestScope: ends one request's database work. Create it when a request starts; call
// Succeeded() when the handler finished without error. Finish() (or the destructor) then
// commits; without Succeeded() it rolls back. This keeps the shared transaction from carrying
// one request's uncommitted writes into another request.
//
//   db::TRequestScope scope(engine);
//   RunHandler();            // may throw: the scope rolls back
//   scope.Succeeded();
//   if (auto error = scope.Finish()) ...   // the commit itself failed (already rolled back)
//
// The engine must outlive the scope. The destructor never throws; an error there is kept only
// in the scope, so callers that care call Finish() themselves.

#include <optional>
#include <string>

namespace db {

class TDBEngine;

class TRequestScope {
public:
    explicit TRequestScope(TDBEngine& engine) : engine_(engine) {}
    ~TRequestScope() { Finish(); }
    TRequestScope(const TRequestScope&) = delete;
    TRequestScope& operator=(const TRequestScope&) = delete;

    void Succeeded() { succeeded_ = true; }
    // Commits after success, rolls back otherwise; once only. Returns the database error text
    // when the commit or rollback failed.
    std::optional<std::string> Finish() noexcept;

private:
    TDBEngine& engine_;
    bool succeeded_ = false;
    bool finished_ = false;
    std::optional<std::string> error_;
};

}  // namespace db
