// Uploads on the real server: a file posted as a multipart form goes through the spool file
// of the HTTP layer into the record and comes back by download; a file over the upload limit
// is refused with a page and leaves nothing behind.

#include <string>

#include "e2e_site.h"

namespace e2e {
namespace {

// Form 1 with a file field (5) and one record; Anna may change it.
const std::string kFixture = R"(
    create table ov_forms (id integer not null primary key, form blob sub_type text);
    create table ov_users (id integer not null primary key,
                           users blob sub_type text, roles blob sub_type text);
    insert into ov_forms (id, form) values (1, 'object Docs: TovForm
  Id = 1
  FormCaption = ''Docs''
  object flDoc: TovFile
    Id = 5
    FieldName = ''Doc''
  end
end');
    insert into ov_users (id, users, roles) values (1,
        '<users><user id="1" name="Anna" password="5ebe2294ecd0e0f08eab7690d2a6ee69" roleid="7"/></users>',
        '<roles><role id="7" name="R"><fright form="1" visible="1" adding="1" editing="1"
          deleting="1"/></role></roles>');
    create table t1 (id integer not null primary key, f5 blob, f5src varchar(255),
                     f5dest varchar(255), f5d varchar(255));
    insert into t1 (id) values (1);
)";

// The URL a redirect page sends the browser to.
std::string RedirectTarget(const std::string& page) {
    const size_t start = page.find("url=");
    const size_t end = page.find('"', start);
    if (start == std::string::npos || end == std::string::npos)
        return "(no redirect)";
    return page.substr(start + 4, end - start - 4);
}

class UploadTest : public ::testing::Test {
protected:
    UploadTest()
        : site_(kFixture, "MaxUploadSize=1\n"), stale_(PlantStaleSpoolFile()), server_(site_) {}
    void SetUp() override {
        ASSERT_TRUE(server_.Started()) << ReadFile(site_.Folder() / "stdout.txt");
        const auto login = server_.Client().Post("/?login", "user=1&pwd=secret",
                                                 "application/x-www-form-urlencoded");
        ASSERT_TRUE(login);
        cookie_ = "id=" + SetCookie(login, "id").value();
    }

    httplib::Result Upload(const std::string& bytes) {
        const httplib::MultipartFormDataItems items = {
            {"file", bytes, "C:\\docs\\report.pdf", "application/pdf"}};
        return server_.Client().Post("/?fm=1&pg=1&rec=1&flup=5", Cookies(cookie_), items);
    }
    // The stored file, fetched as the browser does: the download page, then its copy.
    std::string Download() {
        auto client = server_.Client();
        const auto page = client.Get("/?fm=1&pg=1&rec=1&fldl=5", Cookies(cookie_));
        if (!page || page->status != 200)
            return "(no download page)";
        const auto copy = client.Get(RedirectTarget(page->body), Cookies(cookie_));
        return copy && copy->status == 200 ? copy->body : "(no copy) " + page->body;
    }
    // Files anywhere in the cache folder whose names start with `prefix`.
    int CacheFiles(const std::string& prefix) const {
        int count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(site_.Folder() / "cache")) {
            count += entry.path().filename().string().starts_with(prefix) ? 1 : 0;
        }
        return count;
    }

    // A spool file as a crashed run leaves it; the server removes it when it starts.
    bool PlantStaleSpoolFile() const {
        WriteFile(site_.Folder() / "cache" / ".upload-stale", "left over");
        return true;
    }

    TSite site_;
    bool stale_;
    TServer server_;
    std::string cookie_;
};

TEST_F(UploadTest, AnUploadedFileIsStoredAndDownloadedAndItsTemporaryFilesGo) {
    std::string bytes = "%PDF-1.4 ";
    for (int i = 0; i < 20000; ++i)
        bytes += static_cast<char>(i % 251);  // every byte value, zero included
    const auto answer = Upload(bytes);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, Redirect("?fm=1&pg=1&rec=1"));
    const std::string downloaded = Download();
    EXPECT_EQ(downloaded.size(), bytes.size());
    EXPECT_TRUE(downloaded == bytes);  // not printed: binary
    EXPECT_EQ(CacheFiles(".upload-"), 0);
    EXPECT_EQ(CacheFiles("report"), 0);
}

TEST_F(UploadTest, AFileOverTheLimitIsRefusedAndNothingIsStored) {
    ASSERT_TRUE(Upload("first"));
    const auto answer = Upload(std::string(1024 * 1024 + 1, 'x'));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
    EXPECT_EQ(answer->body, "ERROR Error The file is larger than the upload limit of 1 MB.\r\n");
    EXPECT_EQ(Download(), "first");
    EXPECT_EQ(CacheFiles(".upload-"), 0);
    EXPECT_EQ(site_.Log(), "");
}

}  // namespace
}  // namespace e2e
