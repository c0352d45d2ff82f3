/*
 * Builds the edit page's query string and the cache file names of a field's picture and its copies
 * from form, record and field numbers, and filters upload extensions down to a small ASCII set.
 * Every cache name starts with the same "<form>-<record>-<field>" prefix.
 */
#include "files/page_names.h"

#include "host/session.h"

namespace files {
namespace {

// The length without the dot, so a whole extension has at most 17 characters.
constexpr size_t kMaxExtensionLength = 16;

std::string RecordPrefix(int form_id, int rec_id, int field_id) {
    return std::to_string(form_id) + "-" + std::to_string(rec_id) + "-" + std::to_string(field_id);
}

bool IsExtensionCharacter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || character == '_' || character == '-';
}

}  // namespace

std::string EditPageUrl(const host::TSession& session) {
    std::string url = "?fm=" + std::to_string(session.FormId) +
                      "&pg=" + std::to_string(session.Page) +
                      "&rec=" + std::to_string(session.RecId);
    // Table and row are added only for a child row; with TableId 0 the URL names the record alone.
    if (session.TableId != 0) {
        url += "&tbl=" + std::to_string(session.TableId) + "&row=" + std::to_string(session.Row);
    }
    return url;
}

std::string EditPictureName(int form_id, int rec_id, int field_id) {
    return RecordPrefix(form_id, rec_id, field_id) + ".png";
}

std::string ViewCopyName(int form_id, int rec_id, int field_id) {
    return RecordPrefix(form_id, rec_id, field_id) + "f.png";
}

std::string DownloadCopyName(int form_id, int rec_id, int field_id, std::string_view extension) {
    return RecordPrefix(form_id, rec_id, field_id) + std::string(extension);
}

std::string SafeExtension(std::string_view extension) {
    // ".png" (4 characters) passes; "." alone, a name without the leading dot, or anything over 17
    // characters gives empty.
    if (extension.size() < 2 || extension.size() > kMaxExtensionLength + 1 ||
        extension.front() != '.') {
        return std::string();
    }
    // Any character outside letters, digits, "_" and "-" rejects the whole extension rather than
    // being dropped.
    for (const char character : extension.substr(1)) {
        if (!IsExtensionCharacter(character))
            return std::string();
    }
    return std::string(extension);
}

}  // namespace files
