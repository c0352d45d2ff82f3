#include "host/static_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace host {
namespace {

namespace fs = std::filesystem;

// A site folder with img/logo.png, img/sub/a.css, cache/s1/doc.docx, a secret beside the
// folders, and links: img/out -> the site folder, img/secret.txt -> the secret,
// img/inside.png -> img/logo.png.
class StaticFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        site_ = fs::temp_directory_path() / ("host_static_" + std::to_string(::getpid()));
        fs::create_directories(site_ / "img" / "sub");
        fs::create_directories(site_ / "cache" / "s1");
        fs::create_directories(site_ / "cache" / "s2");
        for (const char* name :
             {"img/logo.png", "img/sub/a.css", "cache/s1/doc.docx", "cache/s2/x.png",
              "ovwebserv.cfg", "img/a.png?v=1", "img/%2e%2e"}) {
            std::ofstream(site_ / name) << name;
        }
        fs::create_directory_symlink(site_, site_ / "img" / "out");
        fs::create_symlink(site_ / "ovwebserv.cfg", site_ / "img" / "secret.txt");
        fs::create_symlink(site_ / "img" / "logo.png", site_ / "img" / "inside.png");
        app_ = site_.string() + "/";
    }
    void TearDown() override { fs::remove_all(site_); }

    bool Serves(std::string_view target, const std::string& root) {
        return ResolveStaticFile(target, app_, app_ + root).has_value();
    }

    fs::path site_;
    std::string app_;
};

TEST_F(StaticFilesTest, ServesOnlyRegularFilesInsideTheFolder) {
    const std::pair<std::string_view, bool> cases[] = {
        {"/img/logo.png", true},
        {"/img/sub/a.css", true},
        {"/img/inside.png", true},  // a link that stays inside
        {"/img/a.png?v=1", true},   // the query string is part of the name
        {"/img/%2e%2e", true},      // no "%" decoding: a file of that name
        {"/img/missing.png", false},
        {"/img/sub", false},  // a folder
        {"/img/../ovwebserv.cfg", false},
        {"/img/sub/../../ovwebserv.cfg", false},
        {"/img/sub/../logo.png", false},    // ".." is refused even when it stays inside
        {"/img/out/ovwebserv.cfg", false},  // a link to a folder outside
        {"/img/secret.txt", false},         // a link to a file outside
        {"/img//etc/passwd", false},        // an absolute part does not replace the folder
        {"/img/%2e%2e/ovwebserv.cfg", false},
        {"/cache/s1/doc.docx", false},  // another static folder
    };
    for (const auto& [target, served] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(Serves(target, "img"), served);
    }
}

TEST_F(StaticFilesTest, ACacheTargetStaysInsideItsSessionFolder) {
    EXPECT_TRUE(Serves("/cache/s1/doc.docx", "cache/s1"));
    EXPECT_FALSE(Serves("/cache/s2/x.png", "cache/s1"));
    EXPECT_FALSE(Serves("/cache/s1/../s2/x.png", "cache/s1"));
    EXPECT_EQ(*ResolveStaticFile("/cache/s1/doc.docx", app_, app_ + "cache/s1"),
              (site_ / "cache" / "s1" / "doc.docx").string());
}

TEST(StaticKind, TellsTheStaticFoldersAndTheCacheName) {
    EXPECT_EQ(StaticKindOf("/img/a.png"), TStaticKind::Image);
    EXPECT_EQ(StaticKindOf("/cache/x/a.png"), TStaticKind::Cache);
    EXPECT_EQ(StaticKindOf("/images/a.png"), TStaticKind::None);
    EXPECT_EQ(StaticKindOf("/?img/"), TStaticKind::None);
    EXPECT_EQ(CacheNameOfTarget("/cache/abc/d.png"), "abc");
    EXPECT_EQ(CacheNameOfTarget("/cache/abc.docx"), "");
}

}  // namespace
}  // namespace host
