// Images and files on the real server, driven as a browser drives them: multipart uploads from
// the upload forms, the thumbnail of the record list, the view page, downloads fetched from the
// session's cache folder, clearing, rights, a child row's picture, and uploads that must be
// refused or made harmless.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <set>
#include <string>
#include <vector>

#include "e2e_site.h"

namespace e2e {
namespace {

// Docs (3): a name, a file field (7), an image field with 50-pixel thumbnails (8) and a file
// field that keeps copies in the folder "store/" of the site (9). Lines (4) are child rows of
// Docs with an image field (41). Record 12 is "closed", record 13 "open"; row 40 belongs to
// 12, row 50 to 13.
const std::string kFixture = R"(
    create table ov_forms (id integer not null primary key, form blob sub_type text);
    create table ov_users (id integer not null primary key,
                           users blob sub_type text, roles blob sub_type text);
    insert into ov_forms (id, form) values (3, 'object Docs: TovForm
  Id = 3
  FormCaption = ''Docs''
  object edName: TovEdit
    Id = 1
    FieldName = ''Name''
  end
  object flReport: TovFile
    Left = 8
    Top = 40
    Width = 100
    Height = 21
    Id = 7
    FieldName = ''Report''
  end
  object imPhoto: TovDBImage
    Left = 200
    Top = 10
    Width = 80
    Height = 60
    Id = 8
    FieldName = ''Photo''
    ThumbSize = 50
  end
  object flStored: TovFile
    Id = 9
    FieldName = ''Stored''
    StorageType = 1
    StorageFolder = ''store/''
  end
  object grList: TovGrid
    Id = 0
    Columns = <
      item
        Tag = 1
        Width = 100
      end
      item
        Tag = 8
        Width = 60
      end>
  end
end');
    insert into ov_forms (id, form) values (4, 'object Lines: TovForm
  Id = 4
  PId = 3
  FormCaption = ''Lines''
  object imPart: TovDBImage
    Width = 40
    Height = 40
    Id = 41
    FieldName = ''Part''
  end
end');
    insert into ov_users (id, users, roles) values (1,
        '<users><user id="1" name="Anna" password="5ebe2294ecd0e0f08eab7690d2a6ee69" roleid="7"/>
                <user id="2" name="Ben" password="5ebe2294ecd0e0f08eab7690d2a6ee69" roleid="8"/>
                <user id="3" name="Cleo" password="5ebe2294ecd0e0f08eab7690d2a6ee69" roleid="9"/>
                <user id="4" name="Dan" password="5ebe2294ecd0e0f08eab7690d2a6ee69" roleid="10"/>
                <user id="5" name="Eve" password="5ebe2294ecd0e0f08eab7690d2a6ee69" roleid="11"/>
         </users>',
        '<roles><role id="7" name="All"/>
          <role id="8" name="Readers"><fright form="3" visible="1" editing="0"/></role>
          <role id="9" name="NoFields"><fright form="3" visible="1" editing="1">
            <cright name="imPhoto" visible="0" editing="0"/>
            <cright name="flReport" visible="0" editing="0"/></fright></role>
          <role id="10" name="OpenOnly">
            <fright form="3" visible="1" editing="1" editcond="[Name] = &apos;open&apos;"/></role>
          <role id="11" name="Blind"><fright form="3" visible="0"/></role></roles>');
    create table t3 (id integer not null primary key, f1 varchar(100),
                     f7 blob, f7src varchar(255), f7dest varchar(255), f7d varchar(255),
                     f8 blob, f8src varchar(255), f8dest varchar(255), f8thumb blob,
                     f9 blob, f9src varchar(255), f9dest varchar(255), f9d varchar(255));
    create table t4 (id integer not null primary key, pid integer,
                     f41 blob, f41src varchar(255), f41dest varchar(255), f41thumb blob);
    insert into t3 (id, f1) values (12, 'closed');
    insert into t3 (id, f1) values (13, 'open');
    insert into t4 (id, pid) values (40, 12);
    insert into t4 (id, pid) values (50, 13);
)";

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

// A width x height picture of one color, as PNG or JPEG bytes.
std::string Picture(int width, int height, bool jpeg = false) {
    const std::vector<unsigned char> rgb(static_cast<size_t>(width * height) * 3, 0x40);
    std::string bytes;
    if (jpeg) {
        stbi_write_jpg_to_func(AppendBytes, &bytes, width, height, 3, rgb.data(), 90);
    } else {
        stbi_write_png_to_func(AppendBytes, &bytes, width, height, 3, rgb.data(), width * 3);
    }
    return bytes;
}

// "width x height" of PNG bytes, read from the header; "not a PNG" otherwise.
std::string PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return "not a PNG";
    const auto number = [&bytes](size_t at) {
        uint32_t value = 0;
        for (size_t i = at; i < at + 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[i]);
        return std::to_string(value);
    };
    return number(16) + " x " + number(20);
}

// The text between `before` and the next `after`, or "(none)".
std::string Between(const std::string& text, const std::string& before, const std::string& after) {
    const size_t start = text.find(before);
    if (start == std::string::npos)
        return "(none)";
    const size_t end = text.find(after, start + before.size());
    if (end == std::string::npos)
        return "(none)";
    return text.substr(start + before.size(), end - start - before.size());
}

// The src of the picture whose tag ends with `marker` ("" when it has none).
std::string SrcBefore(const std::string& page, const std::string& marker) {
    const size_t end = page.find(marker);
    const size_t start = page.rfind("src=\"", end);
    if (end == std::string::npos || start == std::string::npos)
        return "(none)";
    return page.substr(start + 5, end - start - 5);
}

std::string RedirectTarget(const std::string& page) {
    return Between(page, "url=", "\"");
}

class FilesTest : public ::testing::Test {
protected:
    FilesTest() : site_(kFixture, "MaxUploadSize=1\n"), server_(site_) {
        WriteFile(site_.Folder() / "html" / "form.html", "<T>[title]</T><C>[content]</C>");
        WriteFile(site_.Folder() / "html" / "editform.html", "<T>[title]</T><C>[content]</C>");
        for (const char* name : {"imgupform.html", "flupform.html", "imgview.html"}) {
            fs::copy_file(fs::path(OV_SOURCE_DIR) / "dist" / "html" / name,
                          site_.Folder() / "html" / name);
        }
    }
    void SetUp() override {
        ASSERT_TRUE(server_.Started()) << ReadFile(site_.Folder() / "stdout.txt");
        anna_ = Login(1);
    }

    // The cookie of a new session of user `user`.
    std::string Login(int user) {
        const auto login =
            server_.Client().Post("/?login", "user=" + std::to_string(user) + "&pwd=secret",
                                  "application/x-www-form-urlencoded");
        if (!login || !SetCookie(login, "id"))
            return "id=none";
        return "id=" + SetCookie(login, "id").value();
    }

    httplib::Result Get(const std::string& target, const std::string& cookie) {
        return server_.Client().Get(target, Cookies(cookie));
    }
    std::string Page(const std::string& target, const std::string& cookie) {
        const auto answer = Get(target, cookie);
        return answer ? answer->body : "(no answer)";
    }
    httplib::Result Upload(const std::string& target, const std::string& cookie,
                           const httplib::MultipartFormDataItems& items) {
        return server_.Client().Post(target, Cookies(cookie), items);
    }
    // One file posted as the upload form posts it.
    std::string UploadPage(const std::string& target, const std::string& client_name,
                           const std::string& bytes, const std::string& cookie = "") {
        const std::string part = target.find("imgup=") != std::string::npos ? "image" : "file";
        const auto answer = Upload(target, cookie.empty() ? anna_ : cookie,
                                   {{part, bytes, client_name, "application/octet-stream"}});
        return answer ? answer->body : "(no answer)";
    }
    // The file a page's redirect or picture points to, fetched as the browser fetches it.
    httplib::Result Fetch(const std::string& url) {
        return Get(url.starts_with("/") ? url : "/" + url, anna_);
    }
    std::string FetchBody(const std::string& url) {
        const auto answer = Fetch(url);
        return answer && answer->status == 200 ? answer->body : "(not served)";
    }
    // The stored picture as the view page shows it; "" for a page without one.
    std::string ViewedPicture(const std::string& edit_url, int field) {
        const std::string src =
            Between(Page(edit_url + "&imgvw=" + std::to_string(field), anna_), "<img src=\"", "\"");
        return src.empty() ? "" : FetchBody(src);
    }
    // Record 12's thumbnail as the record list shows it; "" when the list shows none.
    std::string ListedThumbnail() {
        const std::string row = Between(Page("/?fm=3&pg=1", anna_), "rec=12\">", "</tr>");
        const std::string src = Between(row, "<img src=\"", "\"");
        return src == "(none)" ? "" : FetchBody(src);
    }
    // Names of all files under the site folder, relative to it.
    std::set<std::string> SiteFiles() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(site_.Folder())) {
            if (entry.is_regular_file())
                names.insert(fs::relative(entry.path(), site_.Folder()).string());
        }
        return names;
    }
    // Names of the files in session cache folders.
    std::set<std::string> CacheFiles() const {
        std::set<std::string> names;
        for (const std::string& name : SiteFiles()) {
            if (name.starts_with("cache/"))
                names.insert(name.substr(name.rfind('/') + 1));
        }
        return names;
    }

    TSite site_;
    TServer server_;
    std::string anna_;
};

TEST_F(FilesTest, UploadFormsPostToTheReceivingActionOfTheSameRecordOrRow) {
    const std::string image_form = Page("/?fm=3&pg=1&rec=12&tbl=4&row=40&imgupfm=41", anna_);
    EXPECT_NE(image_form.find("<h1>Upload image</h1>\r\n<form method=\"post\" "
                              "enctype=\"multipart/form-data\" action=\"?fm=3&pg=1&rec=12&tbl=4&"
                              "row=40&imgup=41\"><input type=file name=image accept=\"image/*\">"
                              "<input type=submit value=\"Upload\"></form>"),
              std::string::npos)
        << image_form;
    const std::string file_form = Page("/?fm=3&pg=1&rec=12&flupfm=7", anna_);
    EXPECT_NE(file_form.find("<title>Upload file</title>"), std::string::npos) << file_form;
    EXPECT_NE(file_form.find("<h1>Upload file</h1>\r\n<form method=\"post\" "
                             "enctype=\"multipart/form-data\" action=\"?fm=3&pg=1&rec=12&flup=7\">"
                             "<input type=file name=file><input type=submit value=\"Upload\">"
                             "</form>"),
              std::string::npos)
        << file_form;
}

TEST_F(FilesTest, UploadedImageShowsOnTheViewPageTheEditPageAndAsAListThumbnail) {
    EXPECT_EQ(ListedThumbnail(), "");
    EXPECT_NE(Page("/?fm=3&pg=1&rec=12&imgvw=8", anna_).find("<img src=\"\">"), std::string::npos);

    const std::string photo = Picture(200, 100, /*jpeg=*/true);
    EXPECT_EQ(UploadPage("/?fm=3&pg=1&rec=12&imgup=8", "C:\\Users\\me\\photo.jpg", photo),
              Redirect("?fm=3&pg=1&rec=12"));

    // The view page serves the stored bytes as they came, whatever their format.
    EXPECT_EQ(ViewedPicture("/?fm=3&pg=1&rec=12", 8), photo);
    // The list shows the square thumbnail made at upload time.
    const std::string thumbnail = ListedThumbnail();
    EXPECT_EQ(PngSize(thumbnail), "50 x 50");
    EXPECT_NE(Page("/?fm=3&pg=1", anna_).find("\" width=50px height=50></center>"),
              std::string::npos);
    // The edit page shows the picture fitted to its control.
    const std::string edit = Page("/?fm=3&pg=1&rec=12", anna_);
    const std::string picture = SrcBefore(edit, "\" onclick=\"show_menu(8)");
    EXPECT_TRUE(picture.ends_with("/3-12-8.png")) << edit;
    EXPECT_EQ(PngSize(FetchBody(picture)).find("not"), std::string::npos);

    // Nothing of the upload stays in the cache folders but the pictures the pages made.
    EXPECT_EQ(CacheFiles(), (std::set<std::string>{"3-12-8f.png", "3-12-8t.png", "3-12-8.png"}));
    EXPECT_EQ(site_.Log(), "");
}

TEST_F(FilesTest, ClearingAnImageEmptiesTheFieldAndRemovesItsCachedPictures) {
    ASSERT_EQ(UploadPage("/?fm=3&pg=1&rec=12&imgup=8", "a.png", Picture(30, 60)),
              Redirect("?fm=3&pg=1&rec=12"));
    ASSERT_NE(ViewedPicture("/?fm=3&pg=1&rec=12", 8), "");
    Page("/?fm=3&pg=1&rec=12", anna_);  // makes the edit page's picture
    ASSERT_TRUE(CacheFiles().contains("3-12-8.png"));
    ASSERT_TRUE(CacheFiles().contains("3-12-8f.png"));

    EXPECT_EQ(Page("/?fm=3&pg=1&rec=12&imgclr=8", anna_), Redirect("?fm=3&pg=1&rec=12"));
    EXPECT_FALSE(CacheFiles().contains("3-12-8.png"));
    EXPECT_FALSE(CacheFiles().contains("3-12-8f.png"));
    EXPECT_EQ(ViewedPicture("/?fm=3&pg=1&rec=12", 8), "");
    EXPECT_EQ(ListedThumbnail(), "");
    EXPECT_NE(Page("/?fm=3&pg=1&rec=12", anna_).find("src=\"\" onclick=\"show_menu(8)"),
              std::string::npos);
}

TEST_F(FilesTest, DownloadRedirectsToANumberedCopyServedWithTheTypeOfItsExtension) {
    const std::string report = "%PDF-1.4\n" + std::string(3000, '\0') + "%%EOF";
    EXPECT_EQ(UploadPage("/?fm=3&pg=1&rec=12&flup=7", "report.pdf", report),
              Redirect("?fm=3&pg=1&rec=12"));
    const std::string page = Page("/?fm=3&pg=1&rec=12&fldl=7", anna_);
    const std::string url = RedirectTarget(page);
    EXPECT_TRUE(url.starts_with("/cache/") && url.ends_with("/3-12-7.pdf")) << page;
    const auto copy = Fetch(url);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->status, 200);
    EXPECT_EQ(copy->get_header_value("Content-Type"), "application/pdf");
    EXPECT_EQ(copy->body, report);
    // The file box of the edit page shows the name without its extension.
    EXPECT_NE(Page("/?fm=3&pg=1&rec=12", anna_).find("name=f7 type=text value=\"report\""),
              std::string::npos);

    // A record without a file: an empty copy without an extension.
    const std::string empty_url = RedirectTarget(Page("/?fm=3&pg=1&rec=13&fldl=7", anna_));
    EXPECT_TRUE(empty_url.ends_with("/3-13-7")) << empty_url;
    const auto empty = Fetch(empty_url);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->body, "");

    // Clearing empties the field; the next download is an empty copy.
    EXPECT_EQ(Page("/?fm=3&pg=1&rec=12&flclr=7", anna_), Redirect("?fm=3&pg=1&rec=12"));
    const std::string cleared_url = RedirectTarget(Page("/?fm=3&pg=1&rec=12&fldl=7", anna_));
    EXPECT_TRUE(cleared_url.ends_with("/3-12-7")) << cleared_url;
    EXPECT_EQ(FetchBody(cleared_url), "");
}

TEST_F(FilesTest, AChildRowKeepsItsOwnPictureAndReturnsToItsEditPage) {
    const std::string part = Picture(16, 16);
    EXPECT_EQ(UploadPage("/?fm=3&pg=1&rec=12&tbl=4&row=40&imgup=41", "part.png", part),
              Redirect("?fm=3&pg=1&rec=12&tbl=4&row=40"));
    EXPECT_EQ(ViewedPicture("/?fm=3&pg=1&rec=12&tbl=4&row=40", 41), part);
    const std::string edit = Page("/?fm=3&pg=1&rec=12&tbl=4&row=40", anna_);
    EXPECT_NE(edit.find("/4-40-41.png\" onclick=\"show_menu(41)"), std::string::npos) << edit;
    // The other row and the parent record are untouched.
    EXPECT_EQ(ViewedPicture("/?fm=3&pg=1&rec=13&tbl=4&row=50", 41), "");
    EXPECT_EQ(ViewedPicture("/?fm=3&pg=1&rec=12", 8), "");

    EXPECT_EQ(Page("/?fm=3&pg=1&rec=12&tbl=4&row=40&imgclr=41", anna_),
              Redirect("?fm=3&pg=1&rec=12&tbl=4&row=40"));
    EXPECT_EQ(ViewedPicture("/?fm=3&pg=1&rec=12&tbl=4&row=40", 41), "");
}

TEST_F(FilesTest, UsersWithoutTheRightGetAccessDeniedAndChangeNothing) {
    const std::string photo = Picture(10, 10);
    const std::string report = "the report";
    ASSERT_EQ(UploadPage("/?fm=3&pg=1&rec=12&imgup=8", "p.png", photo),
              Redirect("?fm=3&pg=1&rec=12"));
    ASSERT_EQ(UploadPage("/?fm=3&pg=1&rec=12&flup=7", "r.txt", report),
              Redirect("?fm=3&pg=1&rec=12"));
    ASSERT_EQ(UploadPage("/?fm=3&pg=1&rec=12&tbl=4&row=40&imgup=41", "p.png", photo),
              Redirect("?fm=3&pg=1&rec=12&tbl=4&row=40"));

    struct TCase {
        int User;
        std::string Target;  // a GET, or a POST of one file when it uploads
    };
    const TCase refused[] = {
        // Ben may view the form but not change it.
        {2, "/?fm=3&pg=1&rec=12&imgup=8"},
        {2, "/?fm=3&pg=1&rec=12&flup=7"},
        {2, "/?fm=3&pg=1&rec=12&imgclr=8"},
        {2, "/?fm=3&pg=1&rec=12&flclr=7"},
        // Cleo may change the form but neither see nor change these two fields.
        {3, "/?fm=3&pg=1&rec=12&imgup=8"},
        {3, "/?fm=3&pg=1&rec=12&flup=7"},
        {3, "/?fm=3&pg=1&rec=12&imgclr=8"},
        {3, "/?fm=3&pg=1&rec=12&flclr=7"},
        {3, "/?fm=3&pg=1&rec=12&imgvw=8"},
        {3, "/?fm=3&pg=1&rec=12&fldl=7"},
        // Dan may change open records only: not a row of the closed record 12.
        {4, "/?fm=3&pg=1&rec=12&tbl=4&row=40&imgup=41"},
        {4, "/?fm=3&pg=1&rec=12&tbl=4&row=40&imgclr=41"},
        // Eve may not see the form.
        {5, "/?fm=3&pg=1&rec=12&imgvw=8"},
        {5, "/?fm=3&pg=1&rec=12&fldl=7"},
    };
    for (const TCase& row : refused) {
        SCOPED_TRACE(std::to_string(row.User) + " " + row.Target);
        const std::string cookie = Login(row.User);
        const bool upload = row.Target.find("up=") != std::string::npos;
        const std::string page = upload ? UploadPage(row.Target, "x.png", Picture(4, 4), cookie)
                                        : Page(row.Target, cookie);
        EXPECT_TRUE(page.starts_with("ERROR Access denied Access denied")) << page;
    }
    // Dan may change a row of the open record 13.
    EXPECT_EQ(UploadPage("/?fm=3&pg=1&rec=13&tbl=4&row=50&imgup=41", "p.png", photo, Login(4)),
              Redirect("?fm=3&pg=1&rec=13&tbl=4&row=50"));

    EXPECT_EQ(ViewedPicture("/?fm=3&pg=1&rec=12", 8), photo);
    EXPECT_EQ(ViewedPicture("/?fm=3&pg=1&rec=12&tbl=4&row=40", 41), photo);
    EXPECT_EQ(FetchBody(RedirectTarget(Page("/?fm=3&pg=1&rec=12&fldl=7", anna_))), report);
    // No refused view left a copy behind for its session.
    for (const std::string& name : CacheFiles())
        EXPECT_TRUE(name.starts_with("3-12-") || name.starts_with("4-40-")) << name;
    EXPECT_EQ(site_.Log(), "");
}

TEST_F(FilesTest, BadUploadsAreRefusedAndKeepTheStoredImage) {
    const std::string photo = Picture(100, 50);
    ASSERT_EQ(UploadPage("/?fm=3&pg=1&rec=12&imgup=8", "p.png", photo),
              Redirect("?fm=3&pg=1&rec=12"));
    const std::string thumbnail = ListedThumbnail();
    ASSERT_EQ(PngSize(thumbnail), "50 x 50");

    struct TCase {
        std::string Name;
        httplib::MultipartFormDataItems Items;
        int Status;
        std::string Page;
    };
    const TCase cases[] = {
        {"empty file",
         {{"image", "", "p.png", "image/png"}},
         200,
         "ERROR Error The uploaded file is empty.\r\n"},
        {"over the limit",
         {{"image", std::string(1024 * 1024 + 1, 'x'), "big.png", "image/png"}},
         413,
         "ERROR Error The file is larger than the upload limit of 1 MB.\r\n"},
        {"two files",
         {{"image", Picture(8, 8), "a.png", "image/png"},
          {"image", Picture(8, 8), "b.png", "image/png"}},
         400,
         ""},
        {"no file", {{"image", "text", "", ""}}, 400, ""},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const auto answer = Upload("/?fm=3&pg=1&rec=12&imgup=8", anna_, row.Items);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, row.Status);
        if (!row.Page.empty()) {
            EXPECT_EQ(answer->body, row.Page);
        }
        EXPECT_EQ(ViewedPicture("/?fm=3&pg=1&rec=12", 8), photo);
        EXPECT_EQ(ListedThumbnail(), thumbnail);
    }

    // Bytes that are no picture are stored, and the list keeps the thumbnail it had.
    EXPECT_EQ(UploadPage("/?fm=3&pg=1&rec=12&imgup=8", "fake.png", "not a picture"),
              Redirect("?fm=3&pg=1&rec=12"));
    EXPECT_EQ(ViewedPicture("/?fm=3&pg=1&rec=12", 8), "not a picture");
    EXPECT_EQ(ListedThumbnail(), thumbnail);
    // The edit page cannot scale such bytes: its picture stays empty.
    EXPECT_NE(Page("/?fm=3&pg=1&rec=12", anna_).find("src=\"\" onclick=\"show_menu(8)"),
              std::string::npos);

    EXPECT_EQ(CacheFiles(), (std::set<std::string>{"3-12-8f.png", "3-12-8t.png"}));
    EXPECT_EQ(site_.Log(), "");
}

TEST_F(FilesTest, ClientFileNamesCannotReachOutsideTheFolders) {
    struct TCase {
        std::string ClientName;
        std::string StoredName;  // the copy in the storage folder
        std::string Shown;       // the name the edit page shows
    };
    const TCase cases[] = {
        {"../../escape.pdf", "escape.pdf", "escape"},
        {"/etc/passwd", "passwd", "passwd"},
        {"a\\..\\b", "b", "b"},
        {"..", "upload", "upload"},
        {"C:\\Users\\me\\photo.jpg", "photo.jpg", "photo"},
        {"x\"><b>y.txt", "x\"><b>y.txt", "x&quot;&gt;&lt;b&gt;y"},
        {"отчёт.pdf", "отчёт.pdf", "отчёт"},
    };
    // What "../../escape.pdf" would name from a session's cache folder.
    WriteFile(site_.Folder() / "escape.pdf", "keep me");
    const std::set<std::string> before = SiteFiles();
    std::set<std::string> stored;
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.ClientName);
        const std::string content = "content of " + row.ClientName;
        EXPECT_EQ(UploadPage("/?fm=3&pg=1&rec=13&flup=9", row.ClientName, content),
                  Redirect("?fm=3&pg=1&rec=13"));
        EXPECT_EQ(ReadFile(site_.Folder() / "store" / row.StoredName), content);
        stored.insert("store/" + row.StoredName);
        const std::string edit = Page("/?fm=3&pg=1&rec=13", anna_);
        EXPECT_NE(edit.find("name=f9 type=text value=\"" + row.Shown + "\""), std::string::npos)
            << edit;
        const std::string url = RedirectTarget(Page("/?fm=3&pg=1&rec=13&fldl=9", anna_));
        EXPECT_TRUE(url.starts_with("/cache/") && url.find("/3-13-9") != std::string::npos &&
                    url.find_first_of("\"<>") == std::string::npos)
            << url;
        EXPECT_EQ(FetchBody(url), content);
    }
    // Apart from the copies in the storage folder, only the cache folders gained files, and
    // only the download copies.
    for (const std::string& name : SiteFiles()) {
        if (before.contains(name) || stored.contains(name) || name == "server.log")
            continue;
        EXPECT_TRUE(name.starts_with("cache/") &&
                    name.substr(name.rfind('/') + 1).starts_with("3-13-9"))
            << name;
    }
    EXPECT_EQ(ReadFile(site_.Folder() / "escape.pdf"), "keep me");
    EXPECT_EQ(site_.Log(), "");
}

// A name of 150 two-byte letters is a valid name elsewhere but too long for a Linux file.
TEST_F(FilesTest, LongClientFileNameIsShortenedInsteadOfFailingTheUpload) {
    std::string stem;
    for (int i = 0; i < 150; ++i)
        stem += "ё";
    const std::string shortened = stem.substr(0, 196) + ".pdf";
    for (const int field : {7, 9}) {
        SCOPED_TRACE(field);
        const std::string target = "/?fm=3&pg=1&rec=13&flup=" + std::to_string(field);
        EXPECT_EQ(UploadPage(target, stem + ".pdf", "long"), Redirect("?fm=3&pg=1&rec=13"));
        const std::string url =
            RedirectTarget(Page("/?fm=3&pg=1&rec=13&fldl=" + std::to_string(field), anna_));
        EXPECT_TRUE(url.ends_with(".pdf")) << url;
        EXPECT_EQ(FetchBody(url), "long");
        EXPECT_NE(Page("/?fm=3&pg=1&rec=13", anna_)
                      .find("type=text value=\"" + shortened.substr(0, 196) + "\""),
                  std::string::npos);
    }
    EXPECT_EQ(ReadFile(site_.Folder() / "store" / shortened), "long");
    EXPECT_EQ(site_.Log(), "");
}

}  // namespace
}  // namespace e2e
