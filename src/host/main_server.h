#pragma once
// TMainServer: the web server of the application. It owns the sessions and the handler table
// and answers every request through ServeRequest: static files, the login flow for browsers
// without a session, and the one page handler that the query selects.
//
// Threads: the listener's worker threads read requests and write answers concurrently, but
// ServeRequest runs under one lock, one request at a time, so sessions, forms and the
// database engine are never used by two requests at once.
//
// The engine and the users loaded at start must outlive the server.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "host/request.h"
#include "host/route_table.h"
#include "host/session.h"

namespace db {
class TDBEngine;
}
namespace users {
class TovUserManager;
}

namespace host {

class THttpListener;
class THtmlShow;

class TMainServer {
public:
    TMainServer(db::TDBEngine& engine, const users::TovUserManager& main_users);
    ~TMainServer();
    TMainServer(const TMainServer&) = delete;
    TMainServer& operator=(const TMainServer&) = delete;

    // Copied from the settings before the server runs.
    std::string Password;  // the login password when the database defines no users
    int SessionTime = 0;   // idle minutes until a session ends; 0: never

    TSessionList Sessions;
    // The clock of LastAccess and expiry; tests put in their own.
    std::function<TTimePoint()> Clock = [] { return TClock::now(); };

    // The page handlers; "logout" is registered by the server itself.
    TRouteTable& Routes() { return routes_; }

    // Loads the report definitions of a new session (the reports subsystem registers it);
    // without one, sessions have no reports.
    using TReportManagerFactory =
        std::function<std::unique_ptr<TSessionReports>(db::TDBEngine&, TSession&)>;
    void SetReportManagerFactory(TReportManagerFactory factory);

    // Answers one request. Not locked: callers serialise (the listener does).
    TAnswer ServeRequest(const TRequest& request);

    // Opens the listening socket on `address` ("0.0.0.0": all interfaces) and `port` (0: any
    // free port). False when it cannot; the failure is then on stderr and in the log.
    bool Listen(const std::string& address, int port);
    // The port actually bound (after Listen).
    int Port() const;
    // Accepts and serves connections until Stop. Call after a successful Listen.
    void Run();
    // Stops accepting; the request in progress finishes. Safe from any thread and from a
    // signal-watching thread; Run returns afterwards.
    void Stop();

private:
    void Dispatch(const TRequest& request, THtmlShow& page, TAnswer& answer);
    void ServeStatic(const TRequest& request, TAnswer& answer);
    TSession* LiveSession(const TRequest& request);
    void LoginFlow(const TRequest& request, TAnswer& answer);
    void Login(const TRequest& request, TAnswer& answer);
    TSession* CreateSession(int user_id);  // nothing for a user who is no longer there
    void StartRedirect(const TSession& session, TAnswer& answer);
    void RunHandler(const TRequest& request, THtmlShow& page, TAnswer& answer);
    std::string Logout(THtmlShow& page);

    db::TDBEngine& engine_;
    const users::TovUserManager& main_users_;
    TRouteTable routes_;
    TReportManagerFactory report_factory_;
    std::mutex serve_mutex_;
    std::unique_ptr<THttpListener> listener_;
};

}  // namespace host
