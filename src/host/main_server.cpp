/*
 * Answers each HTTP request in a fixed order: static files first, then a session check from the
 * session cookie, then either the login flow or the page handler that the query names.
 * ServeRequest wraps all of this in one database request scope and turns exceptions into error
 * pages. Sessions, the route table and the listener are owned here. The listener's callback takes
 * serve_mutex_ before calling ServeRequest, so requests run one at a time. Listen must succeed
 * before Run does anything, and Stop makes Run return.
 */
#include "host/main_server.h"

#include <filesystem>
#include <iostream>

#include "db/request_scope.h"
#include "forms/form_manager.h"
#include "host/errors.h"
#include "host/html_show.h"
#include "host/http_listener.h"
#include "host/http_text.h"
#include "host/login.h"
#include "host/page_frame.h"
#include "host/query.h"
#include "host/static_files.h"
#include "support/folders.h"
#include "support/log.h"
#include "users/password.h"
#include "users/user_manager.h"

namespace host {
namespace {

// Clearing FilePath makes the answer send this HTML body and not a file that was set on it
// earlier.
void SetPage(TAnswer& answer, int status, std::string body) {
    answer.Status = status;
    answer.Body = std::move(body);
    answer.ContentType = "text/html; charset=utf-8";
    answer.FilePath.clear();
}

}  // namespace

// The route lambda captures this, so the logout handler is usable only while this server lives.
// routes_ is a member, so the route cannot outlive the server.
TMainServer::TMainServer(db::TDBEngine& engine, const users::TovUserManager& main_users)
    : engine_(engine), main_users_(main_users) {
    routes_.Add("logout", [this](THtmlShow& page) { return Logout(page); });
}

// Stop is called first so that a Run still in progress returns before the listener is destroyed.
TMainServer::~TMainServer() {
    Stop();
    // The listener's workers are joined before the sessions go.
    listener_.reset();
}

void TMainServer::SetReportManagerFactory(TReportManagerFactory factory) {
    report_factory_ = std::move(factory);
}

// Succeeded is reached only when Dispatch returns without throwing. The test with a failing
// handler shows that rows inserted before the exception are not kept. Each exception type gets its
// own status: ENotFound gives 404, EBadRequest gives 400, and any other std::exception gives 500.
TAnswer TMainServer::ServeRequest(const TRequest& request) {
    TAnswer answer;
    THtmlShow page;
    page.Request = &request;
    page.MainUsers = &main_users_;
    db::TRequestScope scope(engine_);
    try {
        Dispatch(request, page, answer);
        scope.Succeeded();
    } catch (const ENotFound& error) {
        support::LogError(error);
        SetPage(answer, 404, NotFoundPage());
    } catch (const EBadRequest& error) {
        support::LogError(error);
        SetPage(answer, 400, ServerErrorPage());
    } catch (const std::exception& error) {
        support::LogError(error);
        SetPage(answer, 500, ServerErrorPage());
    }
    // A database error reported by Finish replaces whatever answer was built, so even a 200 or a
    // 404 becomes a 500.
    if (const std::optional<std::string> error = scope.Finish()) {
        support::LogError("EDatabaseError", *error);
        SetPage(answer, 500, ServerErrorPage());
    }
    return answer;
}

// Static files are checked before the session, so images are served to browsers that have not
// logged in. Each answer from a live session sends the session cookie again, and LastAccess is
// stamped before the handler runs.
void TMainServer::Dispatch(const TRequest& request, THtmlShow& page, TAnswer& answer) {
    if (StaticKindOf(request.Target) != TStaticKind::None) {
        ServeStatic(request, answer);
        return;
    }
    TSession* session = LiveSession(request);
    if (!session) {
        LoginFlow(request, answer);
        return;
    }
    answer.SetCookies.push_back(SessionCookie(session->Id));
    session->LastAccess = Clock();
    page.Session = session;
    if (request.Target == "/") {
        StartRedirect(*session, answer);
        return;
    }
    RunHandler(request, page, answer);
}

void TMainServer::ServeStatic(const TRequest& request, TAnswer& answer) {
    const std::string& app_path = support::AppPath();
    std::string root = app_path + "img";
    // Cache files need a live session whose CacheName equals the folder named in the target. The
    // session id in place of that folder, another session, or no session all give 404, and the
    // root then becomes that session's own cache folder.
    if (StaticKindOf(request.Target) == TStaticKind::Cache) {
        // A session's generated files go only to the browser that owns the session.
        const TSession* session = LiveSession(request);
        const std::string folder = CacheNameOfTarget(request.Target);
        if (!session || folder.empty() || folder != session->CacheName) {
            SetPage(answer, 404, NotFoundPage());
            return;
        }
        root = support::CachePath(session->CacheName);
    }
    // An empty result gives a 404 and one log line. The tests show that a target climbing out with
    // "../" ends here.
    const std::optional<std::string> file = ResolveStaticFile(request.Target, app_path, root);
    if (!file) {
        support::LogError("EFOpenError", "Unable to open file \"" + request.Target + "\"");
        SetPage(answer, 404, NotFoundPage());
        return;
    }
    const std::string extension = LowerExtension(request.Target);
    // Image targets take StaticContentType, and every other static kind takes the general MimeType
    // table.
    answer.ContentType = StaticKindOf(request.Target) == TStaticKind::Image
                             ? StaticContentType(extension)
                             : MimeType(extension);
    answer.FilePath = *file;
}

// LiveSession runs on every request, including cache file requests. Its sweep removes the sessions
// of every browser, not only this one, whenever SessionTime is positive.
TSession* TMainServer::LiveSession(const TRequest& request) {
    // Expired sessions of browsers that never come back would otherwise stay until a restart.
    if (SessionTime > 0)
        Sessions.RemoveExpired(Clock(), SessionTime);
    TSession* session = Sessions.FindSession(request.Cookie(kSessionCookie));
    if (!session)
        return nullptr;
    // A session that is found but already expired is removed here too, so that its cookie finds
    // nothing afterwards.
    if (SessionExpired(session->LastAccess, Clock(), SessionTime)) {
        Sessions.RemoveSession(*session);
        return nullptr;
    }
    return session;
}

// Without a session, only "/?login" is processed. The icon gets a bare 404 with no cookie, and any
// other target shows the login page, leaving the default status.
void TMainServer::LoginFlow(const TRequest& request, TAnswer& answer) {
    if (request.Target == "/?login") {
        Login(request, answer);
        return;
    }
    if (request.Target == "/favicon.ico") {
        SetPage(answer, 404, NotFoundPage());
        return;
    }
    // Each browser remembers the page it asked for, so that two browsers logging in at the
    // same time each return to their own page.
    if (SafeReturnTarget(request.Target))
        answer.SetCookies.push_back(ReturnCookie(request.Target));
    answer.Body = LoginPage(false, main_users_);
}

// The login fails with the same "incorrect" page either when the password is wrong or when
// CreateSession returns nothing, so a deleted user looks like a wrong password.
void TMainServer::Login(const TRequest& request, TAnswer& answer) {
    const int user_id = PostedUserId(request.ContentField("user"));
    const std::string& password = request.ContentField("pwd");
    if (!users::CheckLoginPassword(main_users_, user_id, password, Password)) {
        answer.Body = LoginPage(true, main_users_);
        return;
    }
    const TSession* session = CreateSession(user_id);
    if (!session) {
        answer.Body = LoginPage(true, main_users_);
        return;
    }
    answer.SetCookies.push_back(SessionCookie(session->Id));
    // The return cookie is cleared and then checked again after decoding, so a stored target that
    // would leave the site, or that names a changing action, falls back to "/".
    answer.SetCookies.push_back(ClearReturnCookie());
    const std::optional<std::string> target =
        SafeReturnTarget(DecodeReturnCookie(request.Cookie(kReturnCookie)));
    answer.Body = RedirectPage(target.value_or("/"));
}

// When load calls throw, the unique_ptr frees the half-built session and the list is left
// unchanged.
TSession* TMainServer::CreateSession(int user_id) {
    // Loaded completely before it joins the list: a failed load leaves no session behind.
    auto session = std::make_unique<TSession>();
    session->FormManager->LoadForms(engine_);
    if (report_factory_)
        session->ReportManager = report_factory_(engine_, *session);
    session->UserManager->Load(engine_);
    // The password was checked against the users loaded at start; a user deleted since then
    // has no role any more, and no role would mean every right.
    if (!main_users_.Users.IsEmpty() && !session->UserManager->Users.FindUser(user_id))
        return nullptr;
    session->InitFormData();
    session->Id = Sessions.NewSessionId();
    session->CacheName = Sessions.NewCacheName();
    session->LastAccess = Clock();
    session->UserId = user_id;
    session->UserManager->CurrentUserId = user_id;
    // The cache folder is created before the session joins the list, so ServeStatic can find it
    // for every listed session.
    std::filesystem::create_directories(support::CachePath(session->CacheName));
    // The list takes ownership, and the returned pointer stays valid until RemoveSession.
    return &Sessions.AddSession(std::move(session));
}

void TMainServer::StartRedirect(const TSession& session, TAnswer& answer) {
    // The value -1 means the user may view no top-level form, which gives a 404 and not a
    // redirect.
    const int form_id = FirstViewableFormId(session);
    if (form_id < 0) {
        SetPage(answer, 404, NotFoundPage());
        return;
    }
    answer.Body = RedirectPage("?fm=" + std::to_string(form_id));
}

void TMainServer::RunHandler(const TRequest& request, THtmlShow& page, TAnswer& answer) {
    // ParseQuery also stores form, page and record numbers in the session. The tests show FormId
    // and RecId set from "fm" and "rec" before the handler reads them.
    const std::string action = ParseQuery(SplitQuery(QueryOfTarget(request.Target)), *page.Session);
    const TRoute* route = routes_.Find(action);
    if (!route) {
        SetPage(answer, 404, NotFoundPage());
        return;
    }
    // The session cookie goes with a link from another site too: such a link may show pages,
    // never change anything.
    if (request.CrossSite && IsChangingAction(action)) {
        SetPage(answer, 403, AccessDeniedPage());
        return;
    }
    // OneFile routes get exactly one uploaded file, so a handler may index Files[0] without a
    // check.
    if (route->Input == TRouteInput::OneFile && request.Files.size() != 1) {
        SetPage(answer, 400, ServerErrorPage());
        return;
    }
    answer.Body = route->Handler(page);
}

std::string TMainServer::Logout(THtmlShow& page) {
    // The session is destroyed here, so page.Session is cleared so that nothing after the handler
    // uses a dangling pointer.
    Sessions.RemoveSession(*page.Session);
    page.Session = nullptr;
    return RedirectPage("/");
}

bool TMainServer::Listen(const std::string& address, int port) {
    // The lock inside the callback is what serialises requests. ServeRequest itself takes no lock.
    listener_ = std::make_unique<THttpListener>([this](const TRequest& request) {
        std::lock_guard lock(serve_mutex_);
        return ServeRequest(request);
    });
    if (listener_->Bind(address, port))
        return true;
    const std::string message = "Cannot listen on port " + std::to_string(port);
    std::cerr << message << '\n';
    support::LogError("ESocketError", message);
    // Dropping the listener makes Port return 0 and Run do nothing after a failed bind.
    listener_.reset();
    return false;
}

int TMainServer::Port() const {
    return listener_ ? listener_->Port() : 0;
}

void TMainServer::Run() {
    if (listener_)
        listener_->Run();
}

void TMainServer::Stop() {
    if (listener_)
        listener_->Stop();
}

}  // namespace host
