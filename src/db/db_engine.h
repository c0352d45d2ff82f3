#pragma once
// TDBEngine: the program's one door to the database. One attachment (UTF8 connection charset)
// and one shared read-write transaction (read committed, record version, no wait) that starts by
// itself with the first statement after a commit or rollback. Only the request thread uses it,
// one request at a time, so it has no lock.
//
// A local database is opened embedded (the engine runs inside this process); with RemoteDB the
// path is a server name such as "host:/data/app.fdb".
//
// Errors are EDatabaseError carrying the database's own message. Execute, ApplyQuery and Commit
// roll the transaction back when they fail; a failed Commit leaves no transaction open, the next
// statement starts a fresh one.
//
// Every request ends its database work through a TRequestScope (request_scope.h), so that what a
// failed request wrote is never committed by a later one.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/query.h"
#include "db/value.h"

namespace db {

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const std::string& message, std::vector<intptr_t> codes = {})
        : std::runtime_error(message), codes_(std::move(codes)) {}
    // The ISC error codes of the status vector (isc_deadlock, isc_update_conflict, ...).
    const std::vector<intptr_t>& Codes() const { return codes_; }
    bool HasCode(intptr_t code) const;
    // Another writer holds the row (the transaction does not wait).
    bool IsUpdateConflict() const;

private:
    std::vector<intptr_t> codes_;
};

class TDBEngine {
public:
    TDBEngine();
    ~TDBEngine();  // rolls back an open transaction and detaches
    TDBEngine(const TDBEngine&) = delete;
    TDBEngine& operator=(const TDBEngine&) = delete;

    // Database login; the settings may override the defaults before Connect.
    std::string UserName = "sysdba";
    std::string Password = "quillbrow";
    // The path as the settings gave it, before it is completed.
    std::string DatabasePath;
    // Set by the host before SetDatabase.
    bool RemoteDB = false;

    // Keeps the path; a local relative path (not starting with "/") gets AppPath in front and
    // every "\" becomes "/". A remote path is used unchanged.
    void SetDatabase(const std::string& path);
    // The completed name Connect opens.
    const std::string& DatabaseName() const { return database_name_; }

    // Opens the attachment: embedded for a local file, through the network client for RemoteDB.
    void Connect();
    // Creates a new local database file at DatabaseName (page size 16384, default character set
    // UTF8, dialect 3) and stays attached to it. Fails when the file exists.
    void CreateDatabase();
    // Rolls back and detaches; Connected() is false afterwards.
    void Disconnect();
    bool Connected() const;
    bool InTransaction() const;

    // Runs a query and fetches all its rows. On error nothing is left behind.
    std::unique_ptr<TQuery> OpenQuery(const std::string& sql);
    // The same with "?" parameters bound from values (a String bound to a blob parameter is
    // written as the blob's bytes; Null binds NULL).
    std::unique_ptr<TQuery> OpenQuery(const std::string& sql, const std::vector<TValue>& params);
    // Runs one statement with bound parameters on the shared transaction (no commit) and returns
    // the number of rows it changed. For internal writes such as storing a blob.
    uint64_t ExecuteStatement(const std::string& sql, const std::vector<TValue>& params = {});

    // Runs a script of statements separated by ";" (outside quotes and comments), then commits.
    // Rolls back when a statement fails.
    void Execute(const std::string& script);
    // Sends the changed and appended rows of a one-table result keyed by "id" with bound
    // parameters; no commit. Does nothing for a result that is not open. Rolls back on failure.
    void ApplyQuery(TQuery& query);
    void Commit();
    void Rollback();
    // The next value of a generator: "select gen_id(<name>,1) from rdb$database". The name must be
    // a plain identifier (letters, digits, "_", "$"), otherwise EDatabaseError.
    TValue GenId(const std::string& name);

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    std::string database_name_;
};

}  // namespace db
