#pragma once
// The URLs and cache file names of the image and file pages. Pure: from numbers and the
// session's request fields only.

#include <string>
#include <string_view>

namespace host {
class TSession;
}

namespace files {

// The edit page the request came from: "?fm=<FormId>&pg=<Page>&rec=<RecId>", followed by
// "&tbl=<TableId>&row=<Row>" for a child row (TableId not 0).
std::string EditPageUrl(const host::TSession& session);

// "<form>-<record>-<field>.png": the picture the edit page shows.
std::string EditPictureName(int form_id, int rec_id, int field_id);
// "<form>-<record>-<field>f.png": the copy the view page shows (the stored bytes, whatever
// their format).
std::string ViewCopyName(int form_id, int rec_id, int field_id);
// "<form>-<record>-<field>" + extension: the copy a download fetches.
std::string DownloadCopyName(int form_id, int rec_id, int field_id, std::string_view extension);

// The extension when it is "." followed by 1 to 16 ASCII letters, digits, "_" or "-";
// otherwise empty. The download's name goes into a URL and a page, so an uploaded name such
// as 'x.a"><script>' must not carry its text there.
std::string SafeExtension(std::string_view extension);

}  // namespace files
