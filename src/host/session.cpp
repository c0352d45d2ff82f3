/*
 * Holds per-session state: captions shortened by UTF-8 code points, recently saved records,
 * per-form data and expression variables searched linearly, and the list that owns every session
 * through unique_ptr. A session stays at one address while others are added, but any pointer to it
 * dangles once RemoveSession or RemoveExpired drops it. InitFormData builds the per-form list from
 * FormManager, so the forms must be loaded first. Fresh ids and cache names come from OpenSSL
 * random bytes and are drawn again until no live session holds them.
 */
#include "host/session.h"

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

#include "forms/form_manager.h"
#include "support/utf8_string_list.h"
#include "users/user_manager.h"

namespace host {
namespace {

constexpr std::size_t kCaptionLimit = 25;
constexpr std::size_t kCaptionCut = 22;

// Byte offsets of the first `count` code points; a caption is never cut inside a character.
std::size_t CodePointOffset(std::string_view text, std::size_t count) {
    // Each step passes one lead byte and then the continuation bytes (10xxxxxx) after it. For 22
    // two-byte Cyrillic letters it returns 44, and on shorter text it stops at the end.
    std::size_t offset = 0;
    for (std::size_t seen = 0; offset < text.size() && seen < count; ++seen) {
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) {
            ++offset;
        }
    }
    return offset;
}

std::size_t CodePointCount(std::string_view text) {
    // Counts every byte that is not a continuation byte, which gives one per code point: two
    // Cyrillic letters in four bytes count 2.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The value of a "name=filter" line: the text after the first "=" (a line without one is
// taken as it is).
std::string PresetValue(const std::string& line) {
    // Only the first '=' splits, so "Open=[Status]='open'" gives "[Status]='open'" and "All="
    // gives an empty filter.
    const std::size_t equals = line.find('=');
    return equals == std::string::npos ? line : line.substr(equals + 1);
}

}  // namespace

std::string ShortCaption(std::string_view caption) {
    if (CodePointCount(caption) <= kCaptionLimit)
        return std::string(caption);
    // Example: a caption of 26 characters exceeds 25, so its first 22 are kept, and with the dots
    // it shows 25 characters.
    std::string result(caption.substr(0, CodePointOffset(caption, kCaptionCut)));
    result += "...";
    return result;
}

void TSsFormData::AddLastEdited(int rec_id, std::string_view caption) {
    const auto same =
        std::find_if(LastEdited.begin(), LastEdited.end(),
                     [rec_id](const TLastEditedItem& item) { return item.RecId == rec_id; });
    // Removing the earlier entry of the same record frees a place, so the oldest entry goes only
    // when the record is new and ten are already held.
    if (same != LastEdited.end()) {
        LastEdited.erase(same);
    } else if (LastEdited.size() >= kMaxLastEdited) {
        LastEdited.erase(LastEdited.begin());
    }
    LastEdited.push_back({ShortCaption(caption), rec_id});
}

TSsFormData& TSsFormList::AddFormData(int form_id) {
    // Pointers returned earlier by FindFormData may be invalidated here, because the vector can
    // reallocate.
    TSsFormData& data = items_.emplace_back();
    data.FormId = form_id;
    return data;
}

TSsFormData* TSsFormList::FindFormData(int form_id) {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [form_id](const auto& data) { return data.FormId == form_id; });
    return found == items_.end() ? nullptr : &*found;
}

const TSsFormData* TSsFormList::FindFormData(int form_id) const {
    return const_cast<TSsFormList*>(this)->FindFormData(form_id);
}

TVrData& TVarList::AddVar(std::string name, db::TValue value) {
    return items_.emplace_back(TVrData{std::move(name), std::move(value)});
}

TVrData* TVarList::FindVar(std::string_view name) {
    const auto found = std::find_if(items_.begin(), items_.end(), [name](const TVrData& var) {
        // The first match wins, so a later variable whose name differs only in letter case is
        // never found.
        return support::Utf8SameText(var.Name, name);
    });
    return found == items_.end() ? nullptr : &*found;
}

const TVrData* TVarList::FindVar(std::string_view name) const {
    return const_cast<TVarList*>(this)->FindVar(name);
}

TSession::TSession()
    : FormManager(std::make_unique<forms::TFormManager>()),
      UserManager(std::make_unique<users::TovUserManager>()) {}

TSession::~TSession() = default;

void TSession::ResetRequest() {
    FormId = 0;
    RecId = 0;
    TableId = 0;
    Row = 0;
    FieldId = 0;
    ReportId = 0;
    Page = 1;
}

void TSession::InitFormData() {
    // Appends without clearing, so a second call would add a second entry per form, and
    // FindFormData would go on returning the first.
    for (int index = 0; index < FormManager->FormCount(); ++index) {
        const forms::TovForm* form = FormManager->Form(index);
        TSsFormData& data = FormDataList.AddFormData(form->Id);
        if (!form->Filters.empty())
            data.Filter = PresetValue(form->Filters.front());
    }
}

std::string TSession::CacheUrl(std::string_view file_name) const {
    std::string url = "/cache/" + CacheName + "/";
    url += file_name;
    return url;
}

bool SessionExpired(TTimePoint last_access, TTimePoint now, int session_minutes) {
    if (session_minutes <= 0)
        return false;
    // duration_cast truncates, so 10 minutes 59 seconds counts as 10 and is not over a limit of
    // 10. A now earlier than last_access never counts as expired.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(now - last_access);
    return minutes.count() > session_minutes;
}

std::string RandomHexId() {
    unsigned char bytes[16];
    // RAND_bytes returns 1 only on success; on any other result this throws instead of building an
    // id from unfilled bytes.
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw std::runtime_error("The secure random source failed");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    for (const unsigned char byte : bytes) {
        // The high nibble comes first: byte 0xA7 gives "a7", so 16 bytes give 32 characters.
        id += kDigits[byte >> 4];
        id += kDigits[byte & 0x0F];
    }
    return id;
}

TSession* TSessionList::FindSession(std::string_view id) {
    // An empty id matches nothing, even a session whose Id has not been set yet.
    if (id.empty())
        return nullptr;
    for (const auto& session : items_) {
        if (session->Id == id)
            return session.get();
    }
    return nullptr;
}

TSession& TSessionList::AddSession() {
    TSession& session = *items_.emplace_back(std::make_unique<TSession>());
    session.Page = 1;
    return session;
}

TSession& TSessionList::AddSession(std::unique_ptr<TSession> session) {
    return *items_.emplace_back(std::move(session));
}

void TSessionList::RemoveSession(const TSession& session) {
    // Matches by address, not by Id; the session is destroyed along with its unique_ptr.
    std::erase_if(items_, [&session](const auto& item) { return item.get() == &session; });
}

void TSessionList::RemoveExpired(TTimePoint now, int session_minutes) {
    std::erase_if(items_, [&](const auto& item) {
        return SessionExpired(item->LastAccess, now, session_minutes);
    });
}

std::string TSessionList::NewSessionId() const {
    // Draws again until the random id matches no live session's Id.
    while (true) {
        std::string id = RandomHexId();
        const bool taken = std::any_of(items_.begin(), items_.end(),
                                       [&id](const auto& session) { return session->Id == id; });
        if (!taken)
            return id;
    }
}

std::string TSessionList::NewCacheName() const {
    while (true) {
        std::string name = RandomHexId();
        const bool taken = std::any_of(items_.begin(), items_.end(), [&name](const auto& session) {
            return session->CacheName == name;
        });
        if (!taken)
            return name;
    }
}

}  // namespace host
