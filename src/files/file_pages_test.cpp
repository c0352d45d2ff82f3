/*
 * Tests TFilePages against a temporary database built from kFixture and a site folder holding
 * minimal templates. The fixture registers form 3 and its child form 5 with the session's form
 * manager, so request strings parsed by Request select form, record and child row as the
 * dispatcher does. All tests but the last call the handlers directly, with Upload standing in for
 * the route wrapper. The last test goes through RegisterFilePages and a host request carrying a
 * spool file. Results are read back with SQL through Column and IsNull, and several tests also
 * require the cache folder to be left empty.
 */
#include "files/file_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/db_engine.h"
#include "db/testing/temp_database.h"
#include "files/image_codec.h"
#include "files/page_names.h"
#include "files/test_images.h"
#include "files/upload.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "host/errors.h"
#include "host/html_show.h"
#include "host/http_text.h"
#include "host/page_frame.h"
#include "host/query.h"
#include "host/request.h"
#include "host/route_table.h"
#include "host/session.h"
#include "support/file_utils.h"
#include "support/folders.h"
#include "users/user_manager.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using db::testing::TTempDatabase;

// Form 3 (image field 7 "Photo", file field 8 "Doc") with record 12; its child form 5 (image
// field 9 "Scan") with row 40 of record 12.
const char* const kFixture = R"(
    create table t3 (id integer not null primary key,
                     f7 blob sub_type binary, f7src varchar(1000), f7dest varchar(255),
                     f7thumb blob sub_type binary,
                     f8 blob sub_type binary, f8src varchar(1000), f8dest varchar(255),
                     f8d varchar(255));
    create table t5 (id integer not null primary key, pid integer,
                     f9 blob sub_type binary, f9src varchar(1000), f9dest varchar(255),
                     f9thumb blob sub_type binary);
    insert into t3 (id) values (12);
    insert into t5 (id, pid) values (40, 12);
)";

// Writes the bytes exactly, in binary mode; the temporary stream closes at the end of the
// statement.
void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

template <class TField>
TField& AddField(forms::TovForm& form, int id, const char* name) {
    auto field = std::make_unique<TField>();
    field->Id = id;
    field->Name = name;
    // Returns the added child as its own type, so the fixture can adjust it after the form moves
    // into the form manager.
    return static_cast<TField&>(*form.AddChild(std::move(field)));
}

class FilePagesTest : public ::testing::Test {
public:
    // database_ is declared first, so it exists before site_ and pages_ are built from its folder
    // and engine.
    FilePagesTest()
        : database_(kFixture),
          site_(database_.Folder().string() + "/site/"),
          pages_(database_.Engine(), {}) {
        // Templates are read under the app path, so it points at this test's site folder. The
        // files hold just the placeholders the handlers fill.
        support::SetAppPath(site_);
        fs::create_directories(site_ + "html");
        WriteFile(site_ + "html/imgupform.html",
                  "<title>[title]</title><h3>[title]</h3>"
                  "<form action=\"[action]\">[content]</form>");
        WriteFile(site_ + "html/flupform.html",
                  "<title>[title]</title><h3>[title]</h3>"
                  "<form action=\"[action]\">[content]</form>");
        WriteFile(site_ + "html/imgview.html", "<body>[content]</body>");
        WriteFile(site_ + "html/error.html", "<h1>[title]</h1>[content]");
        // Cache() and every cache URL use this name, hence "/cache/c1/..." in the expected
        // redirects.
        session_.CacheName = "c1";
        fs::create_directories(Cache());

        auto form = std::make_unique<forms::TovForm>();
        form->Id = 3;
        image_ = &AddField<forms::TovDBImage>(*form, 7, "Photo");
        // Thumbnail size 20 is what the received-image test reads back as the thumbnail's width.
        image_->ThumbSize = 20;
        file_ = &AddField<forms::TovFile>(*form, 8, "Doc");
        session_.FormManager->Forms.Add(std::move(form));
        auto child = std::make_unique<forms::TovForm>();
        child->Id = 5;
        // PId 3 makes form 5 a child of form 3, so changes to row 40 also check form 3 and record
        // 12.
        child->PId = 3;
        AddField<forms::TovDBImage>(*child, 9, "Scan");
        session_.FormManager->Forms.Add(std::move(child));
        page_.Session = &session_;
    }
    // Points the app path away from this fixture's site folder once the test ends.
    ~FilePagesTest() override { support::SetAppPath(fs::temp_directory_path().string()); }

    // Sets the session's request fields as the dispatcher does for "/?<query>".
    void Request(const std::string& query) { host::ParseQuery(host::SplitQuery(query), session_); }
    std::string Cache() const { return support::CachePath(session_.CacheName); }

    // The current user gets role 1; returns its right on `form_id`.
    users::TovFormRight& RoleRight(int form_id) {
        users::TovUserManager& manager = *session_.UserManager;
        // The first call creates role 1 and a user holding it, and makes that user current; later
        // calls add more form rights to the same role.
        if (manager.Roles.IsEmpty()) {
            manager.Roles.AddRole();
            users::TovUser& user = manager.Users.AddUser();
            user.RoleId = 1;
            manager.CurrentUserId = user.Id;
        }
        users::TovFormRight& right = manager.Roles[0].FormRights.Add();
        right.FormId = form_id;
        // All four rights start granted; each test case then takes away just the one it tests.
        right.Visible = right.Editing = right.Adding = right.Deleting = true;
        return right;
    }

    std::string Upload(const std::string& query, const std::string& name, const std::string& bytes,
                       bool image = true) {
        Request(query);
        std::istringstream content(bytes);
        // Calls the handlers directly, skipping the route wrapper and its spool file.
        return image ? pages_.ReceiveImage(page_, name, content)
                     : pages_.ReceiveFile(page_, name, content);
    }

    std::string Column(const std::string& sql) {
        auto query = database_.Engine().OpenQuery(sql);
        // An empty result reads as "<no row>", a value none of these tests stores.
        return query->IsEmpty() ? "<no row>" : query->Fields(0).AsString();
    }
    bool IsNull(const std::string& sql) {
        return database_.Engine().OpenQuery(sql)->Fields(0).IsNull();
    }

    TTempDatabase database_;
    std::string site_;
    host::TSession session_;
    host::THtmlShow page_;
    TFilePages pages_;
    forms::TovDBImage* image_ = nullptr;
    forms::TovFile* file_ = nullptr;
    // A 50x100 PNG used as the uploaded picture throughout.
    const std::string png_ = EncodePng(testing::SolidImage(50, 100, 0x00FF00));
};

TEST_F(FilePagesTest, UploadFormsPostBackToTheirEditPage) {
    // The image form's second [title] stays as written, since only the first is filled; the file
    // form below fills both.
    Request("fm=3&pg=1&rec=12&imgupfm=7");
    EXPECT_EQ(TFilePages::ImageUploadForm(page_),
              "<title>Upload image</title><h3>[title]</h3><form action=\"?fm=3&pg=1&rec=12&"
              "imgup=7\"><input type=file name=image accept=\"image/*\"><input type=submit "
              "value=\"Upload\"></form>\r\n");
    // The child-row items tbl and row carry over into the action URL.
    Request("fm=3&pg=2&rec=12&tbl=5&row=40&flupfm=8");
    EXPECT_EQ(TFilePages::FileUploadForm(page_),
              "<title>Upload file</title><h3>Upload file</h3><form action=\"?fm=3&pg=2&rec=12&"
              "tbl=5&row=40&flup=8\"><input type=file name=file><input type=submit "
              "value=\"Upload\"></form>\r\n");
}

TEST_F(FilePagesTest, ReceivedImageIsStoredWithItsThumbnailAndTheTempFileGoes) {
    // The client path is cut to "photo.png", and the redirect returns to the edit page without the
    // action item.
    EXPECT_EQ(Upload("fm=3&pg=1&rec=12&imgup=7", "C:\\Users\\me\\photo.png", png_),
              "<html><head><meta http-equiv=refresh content=\"1;url=?fm=3&pg=1&rec=12\">"
              "</head><body></body></html>");
    EXPECT_EQ(Column("select f7 from t3 where id=12"), png_);
    // The src column records the spooled path in the cache folder; that file is gone by the last
    // check.
    EXPECT_EQ(Column("select f7src from t3 where id=12"), Cache() + "photo.png");
    const std::optional<TImage> thumb = DecodeImage(Column("select f7thumb from t3 where id=12"));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->Width, 20);
    EXPECT_TRUE(fs::is_empty(Cache()));
}

TEST_F(FilePagesTest, ClientFileNamesStayInsideTheCacheFolder) {
    // Each client name ends as a bare name. Names with nothing usable become "upload", and control
    // characters are dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"..", "upload"},
        {"/etc/passwd", "passwd"},
        {"a\\..\\b", "b"},
        {"../../x.png", "x.png"},
        {"dir/..", "upload"},
        {"", "upload"},
        {"re\nport\x01.pdf", "report.pdf"},
    };
    for (const auto& [client_name, stored_name] : cases) {
        SCOPED_TRACE(client_name);
        EXPECT_EQ(SafeUploadName(client_name), stored_name);
        Upload("fm=3&pg=1&rec=12&flup=8", client_name, "content", false);
        EXPECT_EQ(Column("select f8src from t3 where id=12"), Cache() + stored_name);
        // The temp file is removed after each upload, whatever name it had.
        EXPECT_TRUE(fs::is_empty(Cache()));
    }
}

TEST_F(FilePagesTest, RefusedUploadsStoreNothing) {
    // A first good upload gives the record content that the refused uploads must not replace.
    Upload("fm=3&pg=1&rec=12&imgup=7", "first.png", png_);
    // The limit is set back to the default at the end, so later tests see the usual limit.
    SetMaxUploadBytes(100);
    // One byte over the 100-byte limit.
    const std::string big(101, 'x');
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"too large", big, "The file is larger than the upload limit of 100 bytes."},
        {"empty", "", "The uploaded file is empty."},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(Upload("fm=3&pg=1&rec=12&imgup=7", "next.png", item.bytes),
                  host::ErrorPage("Error", item.message));
        // f7src still names first.png, so neither refused upload touched the record.
        EXPECT_EQ(Column("select f7src from t3 where id=12"), Cache() + "first.png");
        EXPECT_TRUE(fs::is_empty(Cache()));
    }
    SetMaxUploadBytes(kDefaultMaxUploadBytes);
}

TEST_F(FilePagesTest, LinkFieldsStoreNothingButStillRedirect) {
    image_->StorageType = forms::kStorageLink;
    EXPECT_EQ(Upload("fm=3&pg=1&rec=12&imgup=7", "photo.png", png_),
              host::RedirectPage("?fm=3&pg=1&rec=12"));
    // Nothing was stored, so the src column stays null.
    EXPECT_TRUE(IsNull("select f7src from t3 where id=12"));
}

TEST_F(FilePagesTest, ChildRowUploadGoesToTheChildTableAndBack) {
    EXPECT_EQ(Upload("fm=3&pg=1&rec=12&tbl=5&row=40&imgup=9", "scan.png", png_),
              host::RedirectPage("?fm=3&pg=1&rec=12&tbl=5&row=40"));
    EXPECT_EQ(Column("select f9 from t5 where id=40"), png_);
}

TEST_F(FilePagesTest, UnknownRecordStoresAndAddsNothing) {
    // Record 99 has no row: the upload stores nothing, and the clear still redirects.
    Upload("fm=3&pg=1&rec=99&imgup=7", "photo.png", png_);
    Request("fm=3&pg=1&rec=99&imgclr=7");
    EXPECT_EQ(pages_.ClearImage(page_), host::RedirectPage("?fm=3&pg=1&rec=99"));
    // Only record 12 exists afterwards, so neither handler added a row.
    EXPECT_EQ(Column("select count(*) from t3"), "1");
    EXPECT_TRUE(fs::is_empty(Cache()));
}

TEST_F(FilePagesTest, UnknownFormOrFieldIsNotFound) {
    // Form 4 is not registered, and form 3 has no field 99.
    const char* const queries[] = {"fm=4&pg=1&rec=12&imgvw=7", "fm=3&pg=1&rec=12&imgvw=99",
                                   "fm=3&pg=1&rec=12&imgvw=8"};  // 8 is a file, not an image
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        Request(query);
        EXPECT_THROW(pages_.ViewImage(page_), host::ENotFound);
    }
}

TEST_F(FilePagesTest, ViewCopiesTheStoredBytesOrShowsAnEmptyPicture) {
    Request("fm=3&pg=1&rec=12&imgvw=7");
    // Before any upload there is nothing to copy: src is empty and no view copy is written.
    EXPECT_EQ(pages_.ViewImage(page_), "<body><img src=\"\"></body>\r\n");
    EXPECT_FALSE(fs::exists(Cache() + "3-12-7f.png"));

    Upload("fm=3&pg=1&rec=12&imgup=7", "photo.png", png_);
    Request("fm=3&pg=1&rec=12&imgvw=7");
    // The view copy holds the stored bytes unchanged and is reached through the session's cache
    // URL.
    EXPECT_EQ(pages_.ViewImage(page_), "<body><img src=\"/cache/c1/3-12-7f.png\"></body>\r\n");
    EXPECT_EQ(support::ReadFileBytes(Cache() + "3-12-7f.png"), png_);
}

TEST_F(FilePagesTest, DownloadNamesTheCopyAfterRecordAndExtension) {
    Request("fm=3&pg=1&rec=12&fldl=8");
    // With nothing stored, the copy has no extension and is written empty.
    EXPECT_EQ(pages_.DownloadFile(page_), host::RedirectPage("/cache/c1/3-12-8"));
    EXPECT_EQ(fs::file_size(Cache() + "3-12-8"), 0u);

    const std::pair<const char*, const char*> cases[] = {
        {"report.pdf", "3-12-8.pdf"},
        {"notes", "3-12-8"},
        {"x.a\"><script>alert(1)<", "3-12-8"},  // never reaches the redirect page
    };
    for (const auto& [client_name, copy_name] : cases) {
        SCOPED_TRACE(client_name);
        // Each upload replaces the stored name, so each download takes its extension from the
        // latest client name.
        Upload("fm=3&pg=1&rec=12&flup=8", client_name, "%PDF", false);
        Request("fm=3&pg=1&rec=12&fldl=8");
        EXPECT_EQ(pages_.DownloadFile(page_),
                  host::RedirectPage(std::string("/cache/c1/") + copy_name));
        EXPECT_EQ(support::ReadFileBytes(Cache() + copy_name), "%PDF");
    }
}

TEST_F(FilePagesTest, ClearingEmptiesTheFieldAndItsCachedPictures) {
    Upload("fm=3&pg=1&rec=12&imgup=7", "photo.png", png_);
    Upload("fm=3&pg=1&rec=12&flup=8", "a.txt", "text", false);
    // Files under the edit picture, view copy and list thumbnail names, written by hand.
    WriteFile(Cache() + "3-12-7.png", "edit picture");
    WriteFile(Cache() + "3-12-7f.png", "view copy");
    WriteFile(Cache() + "3-12-7t.png", "list thumbnail");  // the list's copies stay

    Request("fm=3&pg=1&rec=12&imgclr=7");
    EXPECT_EQ(pages_.ClearImage(page_), host::RedirectPage("?fm=3&pg=1&rec=12"));
    Request("fm=3&pg=1&rec=12&flclr=8");
    EXPECT_EQ(pages_.ClearFile(page_), host::RedirectPage("?fm=3&pg=1&rec=12"));
    // The two clears null all eight columns of both fields, the thumbnail and d columns included.
    for (const char* column :
         {"f7", "f7src", "f7dest", "f7thumb", "f8", "f8src", "f8dest", "f8d"}) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(IsNull(std::string("select ") + column + " from t3 where id=12"));
    }
    EXPECT_FALSE(fs::exists(Cache() + "3-12-7.png"));
    EXPECT_FALSE(fs::exists(Cache() + "3-12-7f.png"));
    // Only the list thumbnail outlasts ClearImage.
    EXPECT_TRUE(fs::exists(Cache() + "3-12-7t.png"));
}

TEST_F(FilePagesTest, ChangesNeedTheEditRightsOfFormFieldRecordAndParent) {
    const struct {
        const char* name;
        void (*restrict)(FilePagesTest&);
        const char* query_prefix;  // the record or child row addressed
        int field_id;
    } cases[] = {
        {"no edit right on the form",
         [](FilePagesTest& test) { test.RoleRight(3).Editing = false; }, "fm=3&pg=1&rec=12", 0},
        {"no edit right on the field",
         [](FilePagesTest& test) {
             users::TovFormRight& right = test.RoleRight(3);
             right.ControlRights.Add() = {false, "Photo", true};
             right.ControlRights.Add() = {false, "Doc", true};
         },
         "fm=3&pg=1&rec=12", 0},
        // Without an evaluator a record condition is never taken as holding.
        {"an edit condition", [](FilePagesTest& test) { test.RoleRight(3).EditCond = "[x] = 1"; },
         "fm=3&pg=1&rec=12", 0},
        {"child row of a parent that may not be edited",
         [](FilePagesTest& test) { test.RoleRight(3).Editing = false; },
         "fm=3&pg=1&rec=12&tbl=5&row=40", 9},
        {"parent failing its edit condition",
         [](FilePagesTest& test) { test.RoleRight(3).EditCond = "[x] = 1"; },
         "fm=3&pg=1&rec=12&tbl=5&row=40", 9},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // Each case starts from no roles and no users, then applies its one restriction.
        session_.UserManager->Roles.Clear();
        session_.UserManager->Users.Clear();
        item.restrict(*this);
        const std::string prefix = std::string(item.query_prefix) + "&";
        // A field_id of 0 means form 3's own fields, image 7 and file 8; the child cases use image
        // 9 of form 5.
        const std::string image = std::to_string(item.field_id ? item.field_id : 7);
        EXPECT_EQ(Upload(prefix + "imgup=" + image, "p.png", png_), host::AccessDeniedPage());
        Request(prefix + "imgclr=" + image);
        EXPECT_EQ(pages_.ClearImage(page_), host::AccessDeniedPage());
        if (item.field_id == 0) {
            EXPECT_EQ(Upload(prefix + "flup=8", "a.txt", "x", false), host::AccessDeniedPage());
            Request(prefix + "flclr=8");
            EXPECT_EQ(pages_.ClearFile(page_), host::AccessDeniedPage());
        }
        // Whatever was refused, neither table gained content and nothing reached the cache folder.
        EXPECT_TRUE(IsNull("select f7src from t3 where id=12"));
        EXPECT_TRUE(IsNull("select f9src from t5 where id=40"));
        EXPECT_TRUE(fs::is_empty(Cache()));
    }
}

TEST_F(FilePagesTest, RecordChecksFromTheProgramDecide) {
    // Without an evaluator this edit condition would refuse; the supplied check says it holds.
    RoleRight(3).EditCond = "[x] = 1";
    std::vector<std::pair<int, int>> asked;
    bool address_allowed = true;
    TRecordChecks checks;
    checks.EditConditionHolds = [&](host::THtmlShow&, int form_id, int rec_id) {
        asked.emplace_back(form_id, rec_id);
        return true;
    };
    checks.RecordViewable = [](host::THtmlShow&, int, int) { return false; };
    checks.AddressAllowed = [&](host::THtmlShow&) { return address_allowed; };
    TFilePages pages(database_.Engine(), checks);
    Request("fm=3&pg=1&rec=12&tbl=5&row=40&imgup=9");
    std::istringstream content(png_);
    EXPECT_EQ(pages.ReceiveImage(page_, "p.png", content),
              host::RedirectPage("?fm=3&pg=1&rec=12&tbl=5&row=40"));
    // The child row is asked about first, then its parent record 12 of form 3.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{5, 40}, {3, 12}}));
    Request("fm=3&pg=1&rec=12&tbl=5&row=40&imgvw=9");
    // RecordViewable alone decides the view, and it refuses.
    EXPECT_EQ(pages.ViewImage(page_), host::AccessDeniedPage());

    // A row reached through another record's address changes nothing.
    address_allowed = false;
    asked.clear();
    Request("fm=3&pg=1&rec=12&tbl=5&row=40&imgup=9");
    std::istringstream again(png_);
    // With the address refused, both receive and clear return the access-denied page.
    EXPECT_EQ(pages.ReceiveImage(page_, "p.png", again), host::AccessDeniedPage());
    Request("fm=3&pg=1&rec=12&tbl=5&row=40&imgclr=9");
    EXPECT_EQ(pages.ClearImage(page_), host::AccessDeniedPage());
}

TEST_F(FilePagesTest, ViewingNeedsTheViewRightsOfFormAndField) {
    const struct {
        const char* name;
        void (*restrict)(FilePagesTest&);
    } cases[] = {
        {"form hidden", [](FilePagesTest& test) { test.RoleRight(3).Visible = false; }},
        {"field hidden",
         [](FilePagesTest& test) {
             users::TovFormRight& right = test.RoleRight(3);
             right.ControlRights.Add() = {true, "Photo", false};
             right.ControlRights.Add() = {true, "Doc", false};
         }},
        {"record filter", [](FilePagesTest& test) { test.RoleRight(3).SelCond = "[x] = 1"; }},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        session_.UserManager->Roles.Clear();
        session_.UserManager->Users.Clear();
        item.restrict(*this);
        Request("fm=3&pg=1&rec=12&imgvw=7");
        // The view and the download are both refused before any copy reaches the cache.
        EXPECT_EQ(pages_.ViewImage(page_), host::AccessDeniedPage());
        Request("fm=3&pg=1&rec=12&fldl=8");
        EXPECT_EQ(pages_.DownloadFile(page_), host::AccessDeniedPage());
        EXPECT_TRUE(fs::is_empty(Cache()));
    }
}

TEST_F(FilePagesTest, RegisteredRoutesTakeTheOneUploadedFile) {
    host::TRouteTable routes;
    // No checks are given, so the default empty TRecordChecks applies.
    RegisterFilePages(routes, database_.Engine());
    for (const char* action : {"imgupfm", "imgvw", "imgclr", "flupfm", "fldl", "flclr"}) {
        SCOPED_TRACE(action);
        ASSERT_TRUE(routes.Find(action));
        // Page input means these actions run without an uploaded file.
        EXPECT_EQ(routes.Find(action)->Input, host::TRouteInput::Page);
    }
    ASSERT_TRUE(routes.Find("imgup") && routes.Find("flup"));
    EXPECT_EQ(routes.Find("imgup")->Input, host::TRouteInput::OneFile);
    EXPECT_EQ(routes.Find("flup")->Input, host::TRouteInput::OneFile);

    // The host hands the upload over as a spool file, which stays its own.
    const std::string spool = database_.Folder().string() + "/.upload-1";
    WriteFile(spool, "%PDF-1.4");
    host::TRequest request;
    // The client name's directory and extension do not reach the d column, which the test expects
    // to read "report".
    request.Files.push_back({"file", "C:\\docs\\report.pdf", spool, 8});
    page_.Request = &request;
    Request("fm=3&pg=1&rec=12&flup=8");
    // Handler goes through the receive wrapper, which opens the spool file as the content stream.
    EXPECT_EQ(routes.Find("flup")->Handler(page_), host::RedirectPage("?fm=3&pg=1&rec=12"));
    EXPECT_EQ(Column("select f8 from t3 where id=12"), "%PDF-1.4");
    EXPECT_EQ(Column("select f8d from t3 where id=12"), "report");
    // The wrapper only reads the spool file; removing it is left to the host.
    EXPECT_TRUE(fs::exists(spool));
}

TEST(PageNames, SafeExtensionKeepsOnlyPlainExtensions) {
    // An extension is kept only as a dot followed by plain characters within a length limit.
    // Spaces, markup, non-ASCII, a missing dot and a bare dot all give "".
    const std::pair<const char*, const char*> cases[] = {
        {".pdf", ".pdf"}, {".tar-gz_2", ".tar-gz_2"}, {"", ""},    {".", ""},
        {".p df", ""},    {".a\"><b>", ""},           {"pdf", ""}, {".12345678901234567", ""},
        {".é", ""},
    };
    for (const auto& [extension, expected] : cases) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(SafeExtension(extension), expected);
    }
}

}  // namespace
}  // namespace files
