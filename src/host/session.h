#pragma once
// TSession: what the server knows about one logged-in browser. The server's TSessionList owns
// every session; a session owns its copies of the form definitions, users and roles (and,
// once the reports subsystem plugs in, report definitions), its per-form state and its
// expression variables. Sessions are used by one request at a time (the dispatcher's lock),
// so nothing here locks.
//
// The session's cache folder is named by `CacheName`, a random name of its own: the session
// `Id` is the login secret and must never appear in a URL. Generated files are linked as
// CacheUrl(file name) and written under support's CachePath(CacheName).

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace forms {
class TFormManager;
}
namespace users {
class TovUserManager;
}

namespace host {

using TClock = std::chrono::system_clock;
using TTimePoint = TClock::time_point;

// One recently saved record of a form: the short caption shown in the bar and the record id.
struct TLastEditedItem {
    std::string Caption;
    int RecId = 0;
    friend bool operator==(const TLastEditedItem&, const TLastEditedItem&) = default;
};

// Per session and form: the filter applied to the form's list, the condition the list was
// last shown with, and the records saved lately (oldest first, at most kMaxLastEdited).
struct TSsFormData {
    static constexpr std::size_t kMaxLastEdited = 10;

    int FormId = 0;
    std::string Filter;
    std::string FilterSql;
    std::vector<TLastEditedItem> LastEdited;

    // Records a saved record: an older entry of the same record goes, the oldest entry goes
    // when the list is full, and the caption is shortened for the bar.
    void AddLastEdited(int rec_id, std::string_view caption);
};

// The caption as the recently-saved bar shows it: longer than 25 characters (UTF-8 code
// points) becomes its first 22 characters and "...".
std::string ShortCaption(std::string_view caption);

class TSsFormList {
public:
    TSsFormData& AddFormData(int form_id);
    TSsFormData* FindFormData(int form_id);
    const TSsFormData* FindFormData(int form_id) const;
    const std::vector<TSsFormData>& Items() const { return items_; }

private:
    std::vector<TSsFormData> items_;
};

// A session variable of the expression language.
struct TVrData {
    std::string Name;
    db::TValue Value;
};

class TVarList {
public:
    TVrData& AddVar(std::string name, db::TValue value);
    // The first variable whose name equals `name` without regard to letter case (Unicode).
    TVrData* FindVar(std::string_view name);
    const TVrData* FindVar(std::string_view name) const;
    const std::vector<TVrData>& Items() const { return items_; }
    void Clear() { items_.clear(); }

private:
    std::vector<TVrData> items_;
};

// A message of a refused save and the id of the form component it concerns.
struct TSaveError {
    std::string Message;
    int ComponentId = 0;
};

// What the page frame needs to know of the session's report definitions. The reports
// subsystem comes later in the build order, so its manager derives from this class and the
// program hands a factory to the server (TMainServer::SetReportManagerFactory).
class TSessionReports {
public:
    struct TEntry {
        int Id = 0;
        std::string Name;
        int Kind = 0;
    };
    virtual ~TSessionReports() = default;
    virtual std::vector<TEntry> ReportEntries() const = 0;
};

class TSession {
public:
    TSession();
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    std::string Id;         // the cookie "id"; a secret, never put into a page or URL
    std::string CacheName;  // the name of the session's cache sub-folder
    int UserId = -1;        // -1: logged in by the server password
    TTimePoint LastAccess{};

    std::unique_ptr<forms::TFormManager> FormManager;
    std::unique_ptr<TSessionReports> ReportManager;  // may be empty: no reports
    std::unique_ptr<users::TovUserManager> UserManager;
    TSsFormList FormDataList;
    TVarList Vars;
    std::vector<TSaveError> Errors;
    std::string DeleteError;

    // Request fields, written by ParseQuery.
    int FormId = 0;
    int Page = 1;
    int RecId = 0;
    int TableId = 0;
    int Row = 0;
    int FieldId = 0;
    int ReportId = 0;
    int PrintIndex = 0;
    int FilterIndex = 0;
    int PresetIndex = 0;

    // Zeroes the request fields except PrintIndex, FilterIndex and PresetIndex; Page 1.
    void ResetRequest();
    // The form and record the request addresses: a child table's row, or the main record.
    int CurrentFormId() const { return TableId != 0 ? TableId : FormId; }
    int CurrentRecId() const { return TableId != 0 ? Row : RecId; }

    // One TSsFormData per form of FormManager, in its order, each starting with the value
    // of the form's first preset filter.
    void InitFormData();

    // "/cache/<CacheName>/<file_name>": the URL of a file in the session's cache folder.
    std::string CacheUrl(std::string_view file_name) const;
};

// The whole minutes between `last_access` and `now` exceed `session_minutes` (> 0).
bool SessionExpired(TTimePoint last_access, TTimePoint now, int session_minutes);

// 32 lower-case hexadecimal characters from OpenSSL's secure random source.
std::string RandomHexId();

class TSessionList {
public:
    TSession* FindSession(std::string_view id);
    // Appends a new session (Page 1) and returns it.
    TSession& AddSession();
    // Appends a session built (and loaded) by the caller.
    TSession& AddSession(std::unique_ptr<TSession> session);
    // Removes and frees the session; nothing happens when it is not in the list.
    void RemoveSession(const TSession& session);
    // Removes the sessions that SessionExpired says are over at `now`.
    void RemoveExpired(TTimePoint now, int session_minutes);
    // A fresh id that no live session has.
    std::string NewSessionId() const;
    // A fresh cache folder name that no live session uses.
    std::string NewCacheName() const;
    std::size_t Count() const { return items_.size(); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TSession>> items_;
};

}  // namespace host
