/*
 * Serves the image and file actions of the edit page. Each handler resolves the addressed form,
 * field and record from the session with FindTarget and checks rights through MayChange or
 * MayView. It then works on one record through FieldQuery, which selects id plus the field's four
 * columns. Receiving spools the upload into a temporary file in the session's cache folder before
 * storing it; clearing nulls the four columns; viewing and downloading copy the stored content
 * into the cache folder and point the browser at it. RegisterFilePages binds the eight action
 * names to these handlers.
 */
#include "files/file_pages.h"

#include <filesystem>
#include <fstream>

#include "db/db_engine.h"
#include "files/page_names.h"
#include "files/stored_content.h"
#include "files/upload.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/errors.h"
#include "host/html.h"
#include "host/html_show.h"
#include "host/http_text.h"
#include "host/page_frame.h"
#include "host/request.h"
#include "host/route_table.h"
#include "host/session.h"
#include "support/folders.h"
#include "support/strconsts.h"
#include "users/user_manager.h"

namespace files {
namespace {

// What differs between image and file fields in the receiving and clearing handlers.
template <class TField>
struct TFieldKind;

template <>
struct TFieldKind<forms::TovDBImage> {
    // Clear relies on this being the fourth field column, so it is emptied along with the other
    // three.
    static constexpr const char* kLastColumn = "thumb";  // the column after "dest"
    static void Store(const std::string& source, const forms::TovDBImage& field,
                      db::TQuery& query) {
        StoreImage(source, field, query);
    }
};

template <>
struct TFieldKind<forms::TovFile> {
    // File fields end with the "d" column instead, so FieldQuery and Clear treat both kinds alike.
    static constexpr const char* kLastColumn = "d";
    static void Store(const std::string& source, const forms::TovFile& field, db::TQuery& query) {
        StoreFile(source, field, query);
    }
};

// The form and field a request addresses; an unknown one ends the request with "not found".
template <class TField>
struct TTarget {
    const forms::TovForm& Form;
    const TField& Field;
    int RecId;
};

// Form and record come from the session's current ids. These point at the child form and row when
// the request addresses a child row: tbl=5&row=40 gives form 5, record 40.
template <class TField>
TTarget<TField> FindTarget(const host::THtmlShow& page) {
    const host::TSession& session = *page.Session;
    const forms::TovForm* form = session.FormManager->FindForm(session.CurrentFormId());
    if (!form)
        throw host::ENotFound("Form not found: " + std::to_string(session.CurrentFormId()));
    // dynamic_cast also rejects a field of the other kind, so asking the image handlers for file
    // field 8 ends as not found.
    const auto* field = dynamic_cast<const TField*>(forms::FindField(*form, session.FieldId));
    if (!field)
        throw host::ENotFound("Field not found: " + std::to_string(session.FieldId));
    return {*form, *field, session.CurrentRecId()};
}

// The select of the field's four columns for one record.
template <class TField>
std::string FieldQuery(const TTarget<TField>& target) {
    // With the test fixture's names, form 3, field 7 and record 12 give "select
    // id,f7,f7src,f7dest,f7thumb from t3 where id=12". Clear depends on this column order: id at
    // index 0, the four field columns at 1 to 4.
    const std::string column = forms::ColumnName(target.Field.Id);
    return "select id," + column + "," + column + "src," + column + "dest," + column +
           TFieldKind<TField>::kLastColumn + " from " + forms::TableName(target.Form.Id) +
           " where id=" + std::to_string(target.RecId);
}

std::string UploadRefused(std::string_view message) {
    return host::ErrorPage(support::Tr(support::rs::error), message);
}

std::string UploadForm(const host::THtmlShow& page, const char* action, std::string content,
                       const char* template_name, const std::string& title, bool every_title) {
    // The action URL is the edit page URL plus "&imgup=7" or "&flup=8". The post therefore lands
    // on the receiving route and keeps any child-row query items.
    const std::string action_url =
        EditPageUrl(*page.Session) + "&" + action + "=" + std::to_string(page.Session->FieldId);
    std::string text = host::ReadTemplate(template_name);
    // Without every_title only the first [title] is filled by FillTemplate, so later placeholders
    // in the image template stay as written.
    if (every_title)
        text = host::FillEvery(std::move(text), "[title]", title);
    return host::FillTemplate(
        std::move(text), {{"[title]", title}, {"[action]", action_url}, {"[content]", content}});
}

}  // namespace

TFilePages::TFilePages(db::TDBEngine& engine, TRecordChecks checks)
    : engine_(engine), checks_(std::move(checks)) {}

std::string TFilePages::ImageUploadForm(host::THtmlShow& page) {
    const std::string content =
        "<input type=file name=image accept=\"image/*\"><input type=submit value=\"" +
        support::Tr(support::rs::upload) + "\">";
    return UploadForm(page, "imgup", content, "imgupform.html",
                      support::Tr(support::rs::uploadimage), false);
}

std::string TFilePages::FileUploadForm(host::THtmlShow& page) {
    const std::string content = "<input type=file name=file><input type=submit value=\"" +
                                support::Tr(support::rs::upload) + "\">";
    return UploadForm(page, "flup", content, "flupform.html", support::Tr(support::rs::uploadfile),
                      true);
}

bool TFilePages::MayChange(host::THtmlShow& page, int form_id, int parent_form_id,
                           const std::string& field_name) const {
    const host::TSession& session = *page.Session;
    const users::TovUserManager& rights = *session.UserManager;
    // A supplied evaluator decides the condition. Without one, the record passes only when the
    // role's edit condition is empty or all whitespace, so a condition is never taken as met by
    // default.
    const auto condition_holds = [&](int id, int rec_id) {
        if (checks_.EditConditionHolds)
            return checks_.EditConditionHolds(page, id, rec_id);
        return rights.EditCondOf(id).find_first_not_of(" \t\r\n") == std::string::npos;
    };
    if (!rights.ControlEditable(form_id, field_name) || !rights.MayEdit(form_id) ||
        (checks_.AddressAllowed && !checks_.AddressAllowed(page)) ||
        !condition_holds(form_id, session.CurrentRecId())) {
        return false;
    }
    // A top-level form has a parent id of 0 or less and needs nothing more.
    if (parent_form_id <= 0)
        return true;
    // For a child row the parent form must be editable too. Its condition is checked on
    // session.RecId, the parent record (record 12 for row 40 in the tests).
    return rights.MayEdit(parent_form_id) && condition_holds(parent_form_id, session.RecId);
}

bool TFilePages::MayView(host::THtmlShow& page, int form_id, const std::string& field_name) const {
    const host::TSession& session = *page.Session;
    const users::TovUserManager& rights = *session.UserManager;
    if (!rights.ControlVisible(form_id, field_name))
        return false;
    if (checks_.AddressAllowed && !checks_.AddressAllowed(page))
        return false;
    // A supplied record check replaces both the form's view right and the select-condition test;
    // after the field and address checks it alone decides.
    if (checks_.RecordViewable) {
        return checks_.RecordViewable(page, form_id, session.CurrentRecId());
    }
    // Without a supplied check, a role with any select condition is refused, since the filter is
    // not evaluated here.
    return rights.MayView(form_id) &&
           rights.SelCondOf(form_id).find_first_not_of(" \t\r\n") == std::string::npos;
}

template <class TField>
std::string TFilePages::Receive(host::THtmlShow& page, const std::string& client_name,
                                std::istream& content) const {
    const TTarget<TField> target = FindTarget<TField>(page);
    // Rights are checked before anything is spooled, so a refused upload writes nothing into the
    // cache folder.
    if (!MayChange(page, target.Form.Id, target.Form.PId, target.Field.Name)) {
        return host::AccessDeniedPage();
    }
    const std::string redirect = host::RedirectPage(EditPageUrl(*page.Session));
    // Link fields keep no content, so the upload is dropped but the browser still returns to the
    // edit page.
    if (target.Field.StorageType == forms::kStorageLink)
        return redirect;

    const std::string folder = support::CachePath(page.Session->CacheName);
    std::filesystem::create_directories(folder);
    // Removed when this handler ends, stored or not.
    const TTempFile temp(folder + SafeUploadName(client_name));
    // Only a Written spool reaches the database. TooLarge and Empty return an error page, and the
    // stored content stays as it was.
    const uint64_t limit = MaxUploadBytes();
    switch (SpoolToFile(content, temp.Path(), limit)) {
        case TSpoolResult::TooLarge: {
            std::string message = support::Tr(support::rs::uploadtoolarge);
            // The translated text may carry one %s for the limit: with a limit of 100 it reads
            // "...upload limit of 100 bytes.". Without %s the text is used as is.
            const size_t at = message.find("%s");
            if (at != std::string::npos)
                message.replace(at, 2, SizeText(limit));
            return UploadRefused(host::HtmlEscape(message));
        }
        case TSpoolResult::Empty:
            return UploadRefused(host::HtmlEscape(support::Tr(support::rs::uploadempty)));
        case TSpoolResult::Written:
            break;
    }
    const std::unique_ptr<db::TQuery> query = engine_.OpenQuery(FieldQuery(target));
    // A record id with no row stores nothing yet still redirects; editing an empty result would
    // add a row.
    if (query->RecordCount() == 1) {
        query->Edit();
        // Store reads the spooled file while temp still exists; temp is removed only when the
        // handler returns.
        TFieldKind<TField>::Store(temp.Path(), target.Field, *query);
        query->Post();
        engine_.ApplyQuery(*query);
        engine_.Commit();
    }
    return redirect;
}

std::string TFilePages::ReceiveImage(host::THtmlShow& page, const std::string& client_name,
                                     std::istream& content) const {
    return Receive<forms::TovDBImage>(page, client_name, content);
}

std::string TFilePages::ReceiveFile(host::THtmlShow& page, const std::string& client_name,
                                    std::istream& content) const {
    return Receive<forms::TovFile>(page, client_name, content);
}

template <class TField>
bool TFilePages::Clear(host::THtmlShow& page) const {
    const TTarget<TField> target = FindTarget<TField>(page);
    if (!MayChange(page, target.Form.Id, target.Form.PId, target.Field.Name))
        return false;
    // A record id without a row changes nothing: editing an empty result would add a row.
    const std::unique_ptr<db::TQuery> query = engine_.OpenQuery(FieldQuery(target));
    if (query->RecordCount() == 1) {
        // Columns 1 to 4 are the field's content, src, dest and last column; column 0 is id and is
        // left alone.
        for (int column = 1; column <= 4; ++column)
            query->Fields(column).SetNull();
        query->Post();
        engine_.ApplyQuery(*query);
        engine_.Commit();
    }
    // Returns true also when no row matched, so the clear handlers still redirect to the edit
    // page.
    return true;
}

std::string TFilePages::ClearImage(host::THtmlShow& page) const {
    if (!Clear<forms::TovDBImage>(page))
        return host::AccessDeniedPage();
    const host::TSession& session = *page.Session;
    const TTarget<forms::TovDBImage> target = FindTarget<forms::TovDBImage>(page);
    // The pictures the edit and view pages made go too, so neither shows a stale picture.
    const std::string folder = support::CachePath(session.CacheName);
    const int form_id = target.Form.Id;
    // The error code keeps a missing cache file from throwing. The list's thumbnails are not
    // removed here.
    std::error_code ignored;
    std::filesystem::remove(folder + EditPictureName(form_id, target.RecId, target.Field.Id),
                            ignored);
    std::filesystem::remove(folder + ViewCopyName(form_id, target.RecId, target.Field.Id), ignored);
    return host::RedirectPage(EditPageUrl(session));
}

std::string TFilePages::ClearFile(host::THtmlShow& page) const {
    if (!Clear<forms::TovFile>(page))
        return host::AccessDeniedPage();
    return host::RedirectPage(EditPageUrl(*page.Session));
}

std::string TFilePages::ViewImage(host::THtmlShow& page) const {
    const TTarget<forms::TovDBImage> target = FindTarget<forms::TovDBImage>(page);
    if (!MayView(page, target.Form.Id, target.Field.Name))
        return host::AccessDeniedPage();
    const host::TSession& session = *page.Session;
    // ViewCopyName gives names such as "3-12-7f.png" for form 3, record 12, field 7, a different
    // file from the edit picture.
    const std::string name = ViewCopyName(target.Form.Id, target.RecId, target.Field.Id);
    const std::unique_ptr<db::TQuery> query = engine_.OpenQuery(FieldQuery(target));
    std::string src;
    try {
        // CopyStoredImage returns false when nothing is stored, which leaves src empty. Otherwise
        // src is a cache URL such as "/cache/c1/3-12-7f.png".
        if (CopyStoredImage(support::CachePath(session.CacheName) + name, target.Field, *query)) {
            src = session.CacheUrl(name);
        }
    } catch (const std::exception&) {
        // The page still shows, with an empty picture.
    }
    return host::FillTemplateFile("imgview.html", {{"[content]", "<img src=\"" + src + "\">"}});
}

std::string TFilePages::DownloadFile(host::THtmlShow& page) const {
    const TTarget<forms::TovFile> target = FindTarget<forms::TovFile>(page);
    if (!MayView(page, target.Form.Id, target.Field.Name))
        return host::AccessDeniedPage();
    const host::TSession& session = *page.Session;
    const std::unique_ptr<db::TQuery> query = engine_.OpenQuery(FieldQuery(target));
    // The stored path's extension passes through SafeExtension. "report.pdf" gives "3-12-8.pdf",
    // and a name without a plain extension gives "3-12-8", which keeps markup out of the redirect.
    const std::string name =
        DownloadCopyName(target.Form.Id, target.RecId, target.Field.Id,
                         SafeExtension(FileExtension(StoredFilePath(target.Field, *query))));
    const std::string copy = support::CachePath(session.CacheName) + name;
    // With nothing stored the tests still find a copy, written empty, so the redirect goes to a
    // zero-byte file; only a copy that was never written is an error.
    CopyStoredFile(copy, target.Field, *query);
    if (!std::filesystem::exists(copy)) {
        throw host::ENotFound("Download copy not written: " + name);
    }
    return host::RedirectPage(session.CacheUrl(name));
}

void RegisterFilePages(host::TRouteTable& routes, db::TDBEngine& engine, TRecordChecks checks) {
    // Each route lambda captures its own copy of pages. The copies share the engine reference and
    // carry their own checks.
    const TFilePages pages(engine, std::move(checks));
    // The one uploaded file; the route's input rule has made sure there is exactly one.
    const auto receive = [](auto handler) {
        return [handler](host::THtmlShow& page) {
            const host::TUploadedFile& file = page.Request->Files.front();
            // The host received the file into a spool file, which it removes after the answer.
            std::ifstream content(file.SpoolPath, std::ios::binary);
            // A spool file that cannot be opened ends the request with an EFileError, and nothing
            // is stored.
            if (!content)
                throw support::EFileError("Unable to open file \"" + file.SpoolPath + "\"");
            return handler(page, file.FileName, content);
        };
    };
    // The upload forms are static members, registered directly without a TFilePages object.
    routes.Add("imgupfm", &TFilePages::ImageUploadForm);
    routes.Add("flupfm", &TFilePages::FileUploadForm);
    routes.Add(
        "imgup",
        receive([pages](host::THtmlShow& page, const std::string& name, std::istream& content) {
            return pages.ReceiveImage(page, name, content);
        }),
        host::TRouteInput::OneFile);
    routes.Add(
        "flup",
        receive([pages](host::THtmlShow& page, const std::string& name, std::istream& content) {
            return pages.ReceiveFile(page, name, content);
        }),
        host::TRouteInput::OneFile);
    routes.Add("imgvw", [pages](host::THtmlShow& page) { return pages.ViewImage(page); });
    routes.Add("fldl", [pages](host::THtmlShow& page) { return pages.DownloadFile(page); });
    routes.Add("imgclr", [pages](host::THtmlShow& page) { return pages.ClearImage(page); });
    routes.Add("flclr", [pages](host::THtmlShow& page) { return pages.ClearFile(page); });
}

}  // namespace files
