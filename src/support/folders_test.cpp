/*
 * Tests the folder helpers against a throwaway directory. SetUp points AppPath at a fresh
 * temporary folder, so every expected path is built from dir_, and files made by Touch or ofstream
 * land inside it. The fixture saves AppPath and the Templates setting before each test and
 * restores both afterwards, then removes the folder. A test that loads a whole settings file must
 * reset AppSettings itself.
 */
#include "support/folders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "support/settings.h"

namespace support {
namespace {

namespace fs = std::filesystem;

// Points AppPath at a fresh folder and puts the previous state back afterwards.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_app_path_ = AppPath();
        saved_templates_ = AppSettings().Templates;
        std::string pattern = (fs::temp_directory_path() / "ovfolders-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place, which is why it gets the writable
        // pattern.data(). The trailing slash lets tests build expected paths as dir_ + name.
        dir_ = std::string(mkdtemp(pattern.data())) + "/";
        SetAppPath(dir_);
    }
    void TearDown() override {
        SetAppPath(saved_app_path_);
        AppSettings().Templates = saved_templates_;
        fs::remove_all(dir_);
    }
    // Creates or truncates a one-byte file, which is enough for an existence check.
    void Touch(const std::string& name) const { std::ofstream(dir_ + name) << "x"; }

    std::string dir_;
    std::string saved_app_path_;
    std::string saved_templates_;
};

TEST_F(FoldersTest, ProgramFoldersHangOffAppPath) {
    SetAppPath(dir_ + "site");  // the delimiter is added
    EXPECT_EQ(AppPath(), dir_ + "site/");
    EXPECT_EQ(HtmlPath(), dir_ + "site/html/");
    EXPECT_EQ(CachePath(), dir_ + "site/cache/");
    EXPECT_EQ(CachePath("s1"), dir_ + "site/cache/s1/");
}

TEST_F(FoldersTest, TemplatesPathFollowsTheSettingOnEveryCall) {
    const std::pair<std::string, std::string> cases[] = {
        {"", dir_ + "templates/"},
        {"print", dir_ + "print/"},
        {"print/", dir_ + "print/"},
        {"/srv/print", "/srv/print/"},
        {"//server/share", "//server/share/"},
        {"C:\\print\\", "C:\\print\\"},
        {"C:/print", "C:/print/"},
        {"C:print", dir_ + "C:print/"},  // drive-relative is not absolute
    };
    // SCOPED_TRACE labels any failure with the setting under test. Each pass changes only the
    // setting, so a cached first result would fail the later cases.
    for (const auto& [setting, expected] : cases) {
        SCOPED_TRACE(setting);
        AppSettings().Templates = setting;
        EXPECT_EQ(TemplatesPath(), expected);
    }
}

// The settings console is another process: its change of the templates folder reaches the
// running server through the file, without a restart.
TEST_F(FoldersTest, TemplatesPathTakesAChangedSettingsFile) {
    const std::string file = dir_ + "ovwebserv.cfg";
    std::ofstream(file) << "[General]\nTemplates=first\n[Server]\nPort=81\n";
    AppSettings().Load(file);
    EXPECT_EQ(TemplatesPath(), dir_ + "first/");

    TAppSettings console;
    console.Load(file);
    console.Templates = "/srv/second";
    console.Port = 82;
    console.Save(file);
    // Moves the modification time forward so the save differs from the first load, even when both
    // writes fall within the filesystem's timestamp resolution.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
    EXPECT_EQ(TemplatesPath(), "/srv/second/");
    EXPECT_EQ(AppSettings().Port, 81);  // everything else waits for a restart
    // TearDown restores only Templates, so the values loaded from the file are dropped here to
    // keep Port and the rest from leaking into later tests.
    AppSettings() = TAppSettings();
}

// Unlike TemplatesPath, a backslash UNC path counts as relative here, and an empty path resolves
// to the folder itself.
TEST_F(FoldersTest, ResolvePathKeepsOnlyDriveAndRootPaths) {
    const std::pair<std::string, std::string> cases[] = {
        {"D:\\store", "D:\\store"},
        {"/store", "/store"},
        {"store\\img", dir_ + "store\\img"},
        {"store/img", dir_ + "store/img"},
        {"\\\\server\\share", dir_ + "\\\\server\\share"},
        {"", dir_},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ResolvePath(path), expected);
    }
}

TEST_F(FoldersTest, UniqueFileNamePutsTheFirstFreeNumberInFront) {
    EXPECT_EQ(UniqueFileName(dir_ + "photo.png"), dir_ + "photo.png");
    Touch("photo.png");
    EXPECT_EQ(UniqueFileName(dir_ + "photo.png"), dir_ + "1-photo.png");
    Touch("1-photo.png");
    EXPECT_EQ(UniqueFileName(dir_ + "photo.png"), dir_ + "2-photo.png");
}

TEST_F(FoldersTest, ReadTextFileEndsEveryLineWithCrLf) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"one", "one\r\n"},
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"one\r\ntwo", "one\r\ntwo\r\n"},
        {"one\rtwo\n\n", "one\r\ntwo\r\n\r\n"},
        {"\xd0\xb4\xd0\xb0", "\xd0\xb4\xd0\xb0\r\n"},
    };
    for (const auto& [content, expected] : cases) {
        SCOPED_TRACE(content);
        // Binary mode writes the bytes exactly, so the line endings under test are not translated
        // on the way in. The last case's bytes above ASCII must come back unchanged.
        std::ofstream(dir_ + "t.html", std::ios::binary) << content;
        EXPECT_EQ(ReadTextFile(dir_ + "t.html"), expected);
    }
    // A missing file throws EFileError rather than yielding empty text.
    EXPECT_THROW(ReadTextFile(dir_ + "missing.html"), EFileError);
}

}  // namespace
}  // namespace support
