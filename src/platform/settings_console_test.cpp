/*
 * Tests the settings console against a real settings file in a fresh temporary folder. The fixture
 * points AppPath at that folder, writes a small starting file, and runs the command with captured
 * input, output and error streams. Reading the file back, either raw or through
 * TAppSettings::Load, shows what was saved. The cases check refusals that leave the file
 * untouched, the restart warning, masked display, reading a password from input, and translated
 * messages.
 */
#include "platform/settings_console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_utils.h"
#include "support/folders.h"
#include "support/settings.h"
#include "support/strconsts.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A site folder of its own with a settings file; AppPath points at it during the test.
class SettingsConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_app_path_ = support::AppPath();
        // mkdtemp replaces XXXXXX with a unique suffix and creates the folder. The trailing "/"
        // lets file names be joined on directly.
        std::string pattern = (fs::temp_directory_path() / "ovconsole-XXXXXX").string();
        dir_ = std::string(mkdtemp(pattern.data())) + "/";
        support::SetAppPath(dir_);
        // Port 8080 and Database app.fdb are the starting values that later cases repeat or
        // change.
        Write("[General]\nDatabase=app.fdb\n[Server]\nPort=8080\nPassword=old\n");
    }
    void TearDown() override {
        support::SetAppPath(saved_app_path_);
        // Undoes a translation loaded by a test, such as the Russian one, so it does not carry
        // into the next test.
        support::ResetTranslations();
        fs::remove_all(dir_);
    }

    void Write(const std::string& content) const {
        std::ofstream(dir_ + "ovwebserv.cfg") << content;
    }
    std::string File() const { return support::ReadFileBytes(dir_ + "ovwebserv.cfg"); }
    support::TAppSettings Loaded() const {
        support::TAppSettings settings;
        settings.Load();
        return settings;
    }
    int Run(const std::vector<std::string>& arguments, const std::string& input = "") {
        std::istringstream in(input);
        // Both streams are emptied for each run, so every check sees only that run's messages.
        out_.str("");
        err_.str("");
        return RunSettingsConsole(arguments, in, out_, err_);
    }

    std::string dir_;
    std::string saved_app_path_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(SettingsConsoleTest, RefusesBadArgumentsAndWritesNothing) {
    // Each entry is one whole run. The last one shows that a good value before a bad one is not
    // saved either, because Save comes only after all arguments pass.
    const std::vector<std::string> refused[] = {
        {"Colour=red"},
        {"Port=abc"},
        {"Port=0"},
        {"Port=65536"},
        {"Session time=100001"},
        {"SessionTime=-1"},
        {"MaxUploadSize=0"},  // a limit must let something through
        {"MaxUploadSize=1.5"},
        {"RemoteDB=maybe"},
        {"Language=de"},
        {"DecimalSeparator=,,"},
        {"Database"},                        // no value
        {"Templates=/srv/print", "Port=x"},  // a good value before a bad one is not saved either
    };
    const std::string before = File();
    for (const auto& arguments : refused) {
        SCOPED_TRACE(arguments.front());
        EXPECT_EQ(Run(arguments), 2);
        EXPECT_FALSE(err_.str().empty());
        // Byte-for-byte comparison with the file as it was before the run.
        EXPECT_EQ(File(), before);
    }
}

TEST_F(SettingsConsoleTest, RestartMessageOnlyForSettingsTakenUpAtStart) {
    const std::string message = "Changes will take effect after restarting the program";
    struct TCase {
        std::vector<std::string> Arguments;
        bool Message;
    };
    // The cases share one file and run in order, so each starts from the previous save. The final
    // checks therefore see the last value for each key, e.g. SessionTime 6 from the later of the
    // two runs.
    const TCase cases[] = {
        {{"Templates=/srv/print"}, false},
        {{"Port=8080", "Database=app.fdb"}, false},  // the same values again
        {{"Port=8081"}, true},
        {{"Session time=5"}, true},
        {{"SessionTime=6"}, true},
        {{"MaxUploadSize=200"}, true},
        {{"Language=ru"}, true},
        {{"RemoteDB=1"}, true},
        {{"Password=new"}, true},
        {{"Database=other.fdb"}, true},
    };
    for (const TCase& test_case : cases) {
        SCOPED_TRACE(test_case.Arguments.front());
        ASSERT_EQ(Run(test_case.Arguments), 0) << err_.str();
        EXPECT_EQ(out_.str().find(message) != std::string::npos, test_case.Message);
    }
    const support::TAppSettings settings = Loaded();
    EXPECT_EQ(settings.Templates, "/srv/print");
    EXPECT_EQ(settings.Port, 8081);
    EXPECT_EQ(settings.SessionTime, 6);
    EXPECT_EQ(settings.MaxUploadSize, 200);
    EXPECT_EQ(settings.Password, "new");
    EXPECT_EQ(settings.Database, "other.fdb");
}

TEST_F(SettingsConsoleTest, ShowsSettingsWithPasswordsMaskedAndWritesNothing) {
    const std::string before = File();
    ASSERT_EQ(Run({}), 0);
    EXPECT_NE(out_.str().find("Password=********\n"), std::string::npos);
    EXPECT_NE(out_.str().find("Port=8080\n"), std::string::npos);
    // Keys the starting file does not set show with the values TAppSettings loads for them: 0 and
    // 50.
    EXPECT_NE(out_.str().find("Session time=0\nMaxUploadSize=50\n"), std::string::npos);
    // The stored password text must not appear anywhere in the output.
    EXPECT_EQ(out_.str().find("old"), std::string::npos);
    EXPECT_EQ(out_.str().find("quillbrow"), std::string::npos);
    EXPECT_EQ(File(), before);
}

TEST_F(SettingsConsoleTest, BarePasswordKeyReadsTheValueFromInput) {
    ASSERT_EQ(Run({"DBPassword"}, "from stdin\n"), 0) << err_.str();
    EXPECT_EQ(Loaded().DBPassword, "from stdin");
    // The saved file does not hold the password as typed, yet Load gives it back.
    EXPECT_EQ(File().find("from stdin"), std::string::npos);
}

TEST_F(SettingsConsoleTest, MessagesFollowTheSavedLanguage) {
    fs::create_directories(dir_ + "languages");
    // Takes the Russian message catalog from the source tree, found relative to this test file.
    fs::copy_file(fs::path(__FILE__).parent_path() / "../../dist/languages/ovwebserv.ru.po",
                  dir_ + "languages/ovwebserv.ru.po");
    // Overwrites the starting file, so the translation is chosen by the saved Language=ru.
    Write("[General]\nLanguage=ru\n");
    ASSERT_EQ(Run({"Port=81"}), 0);
    EXPECT_NE(out_.str().find("Изменения вступят в силу после перезапуска программы"),
              std::string::npos);
}

}  // namespace
}  // namespace platform
