#pragma once
// The pages behind the image and file menus of the edit page: upload forms, receiving an
// upload, viewing a picture, downloading a file, and clearing a field. Each action names the
// field by its query item ("?fm=3&pg=1&rec=12&imgup=7"); the session's request fields say
// which form and record (a child row when the request has "tbl" and "row").
//
// TFilePages observes the database engine, which must outlive it and every route that
// RegisterFilePages adds. Handlers run one request at a time, like every page handler.

#include <functional>
#include <istream>
#include <string>

namespace db {
class TDBEngine;
}
namespace host {
class THtmlShow;
class TRouteTable;
}  // namespace host

namespace files {

// The record checks that need the expression engine and the role's record filter, which live
// in later subsystems; the program supplies them. Left empty, a check admits the record only
// when the role has no condition for the form, so a missing evaluator never grants a right.
struct TRecordChecks {
    // The role's edit condition holds for record `rec_id` of form `form_id`.
    std::function<bool(host::THtmlShow&, int form_id, int rec_id)> EditConditionHolds;
    // The edit page would show record `rec_id` of form `form_id` (view right and the role's
    // record filter).
    std::function<bool(host::THtmlShow&, int form_id, int rec_id)> RecordViewable;
    // The request's form, record, child table and row belong together and are viewable.
    std::function<bool(host::THtmlShow&)> AddressAllowed;
};

class TFilePages {
public:
    TFilePages(db::TDBEngine& engine, TRecordChecks checks);

    // "imgupfm", "flupfm": the upload forms. They check no rights: receiving does.
    static std::string ImageUploadForm(host::THtmlShow& page);
    static std::string FileUploadForm(host::THtmlShow& page);
    // "imgup", "flup": store the one uploaded file, then redirect to the edit page.
    std::string ReceiveImage(host::THtmlShow& page, const std::string& client_name,
                             std::istream& content) const;
    std::string ReceiveFile(host::THtmlShow& page, const std::string& client_name,
                            std::istream& content) const;
    // "imgvw": a page showing the stored picture (an empty src when there is none).
    std::string ViewImage(host::THtmlShow& page) const;
    // "fldl": redirects to a copy of the stored file in the session's cache folder.
    std::string DownloadFile(host::THtmlShow& page) const;
    // "imgclr", "flclr": empty the field and redirect to the edit page.
    std::string ClearImage(host::THtmlShow& page) const;
    std::string ClearFile(host::THtmlShow& page) const;

private:
    template <class TField>
    std::string Receive(host::THtmlShow& page, const std::string& client_name,
                        std::istream& content) const;
    // Empties the field's four columns; false when the change checks refuse.
    template <class TField>
    bool Clear(host::THtmlShow& page) const;
    bool MayChange(host::THtmlShow& page, int form_id, int parent_form_id,
                   const std::string& field_name) const;
    bool MayView(host::THtmlShow& page, int form_id, const std::string& field_name) const;

    db::TDBEngine& engine_;
    TRecordChecks checks_;
};

// Adds the eight actions to the route table; "imgup" and "flup" run only when the request
// carries exactly one uploaded file.
void RegisterFilePages(host::TRouteTable& routes, db::TDBEngine& engine, TRecordChecks checks = {});

}  // namespace files
