/*
 * Tests TAppSettings against real files. Each test gets a fresh temporary folder, writes or saves
 * the settings file there, and loads it back through Load in either unreadable-secret mode. It
 * then checks the fields, the exact file text or the key file beside it. Protected values differ
 * on every save, so MaskProtected makes whole-file comparisons stable. The tests cover defaults,
 * how each kind of value is read, key order, keeping unknown content, a byte order mark, password
 * protection, lost or replaced keys and the language table.
 */
#include "support/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/file_utils.h"
#include "support/protected_secret.h"

namespace support {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer;
        // dir_ copies the result.
        std::string pattern = (fs::temp_directory_path() / "ovsettings-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        file_ = dir_ + "/ovwebserv.cfg";
        // The key file is expected at this path beside the settings file; the password tests stat
        // it, remove it or replace it here.
        key_file_ = dir_ + "/ovwebserv.key";
    }
    // Removing the whole folder also drops the key file, so no installation key carries over into
    // the next test.
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the next Load reads it.
    void Write(const std::string& content) const { std::ofstream(file_) << content; }
    std::string Read() const { return ReadFileBytes(file_); }
    // Each call builds a new TAppSettings, so no kept file lines or stored secrets from an earlier
    // load reach the check.
    TAppSettings LoadFile(TUnreadableSecret mode = TUnreadableSecret::Raise) const {
        TAppSettings settings;
        settings.Load(file_, mode);
        return settings;
    }

    std::string dir_;
    std::string file_;
    std::string key_file_;
};

// The protected values change with every save; compare files without them.
std::string MaskProtected(const std::string& content) {
    // A protected value is the aes256gcm: prefix followed by base64 characters, so the pattern
    // replaces the whole value and nothing after it.
    return std::regex_replace(content, std::regex("aes256gcm:[A-Za-z0-9+/=]+"), "<protected>");
}

TEST_F(SettingsFileTest, MissingFileGivesDefaults) {
    const TAppSettings settings = LoadFile();
    EXPECT_EQ(settings.Language, "");
    EXPECT_EQ(settings.Database, "");
    EXPECT_FALSE(settings.RemoteDB);
    EXPECT_EQ(settings.Templates, "");
    EXPECT_EQ(settings.Port, 80);
    EXPECT_EQ(settings.Password, "");
    EXPECT_EQ(settings.SessionTime, 0);
    EXPECT_EQ(settings.MaxUploadSize, 50);
    EXPECT_EQ(settings.DBUser, "sysdba");
    EXPECT_EQ(settings.DBPassword, "quillbrow");
    EXPECT_EQ(settings.Locale.ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(settings.Locale.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(settings.Locale.DecimalSeparator, '.');
}

TEST_F(SettingsFileTest, ReadsValuesByTheirKinds) {
    struct TCase {
        std::string Line;
        bool RemoteDB;
        int Port;
        int SessionTime;
        // The default of 50 lets cases that do not touch the upload limit leave it out.
        int MaxUploadSize = 50;
    };
    // The cases show the reading rules. Only a first character of 1 makes RemoteDB true, so yes
    // and true read false. Spaces around a number are dropped. A value with trailing letters or
    // beyond int range keeps its default. A MaxUploadSize below 1 reads as 50.
    const TCase cases[] = {
        {"[General]\nRemoteDB=yes", false, 80, 0},
        {"[General]\nRemoteDB=1", true, 80, 0},
        {"[General]\nRemoteDB=10", true, 80, 0},  // only the first character counts
        {"[General]\nRemoteDB=true", false, 80, 0},
        {"[Server]\nSession time=abc", false, 80, 0},
        {"[Server]\nSession time=30\nPort= 8080 ", false, 8080, 30},
        {"[server]\nport=81", false, 81, 0},  // INI names ignore letter case
        {"[Server]\nPort=80x", false, 80, 0},
        {"[Server]\nPort=99999999999", false, 80, 0},
        {"Port=81\n[Server]", false, 80, 0},  // a key outside its section is not it
        {"[Server]\nMaxUploadSize=200", false, 80, 0, 200},
        {"[Server]\nMaxUploadSize=0", false, 80, 0, 50},  // no limit of zero: the default
        {"[Server]\nMaxUploadSize=-5", false, 80, 0, 50},
        {"[Server]\nMaxUploadSize=big", false, 80, 0, 50},
    };
    for (const TCase& test_case : cases) {
        SCOPED_TRACE(test_case.Line);
        // Each case overwrites the file, so a case never sees the lines of the one before.
        Write(test_case.Line + "\n");
        const TAppSettings settings = LoadFile();
        EXPECT_EQ(settings.RemoteDB, test_case.RemoteDB);
        EXPECT_EQ(settings.Port, test_case.Port);
        EXPECT_EQ(settings.SessionTime, test_case.SessionTime);
        EXPECT_EQ(settings.MaxUploadSize, test_case.MaxUploadSize);
    }
}

// An empty Password is written as an empty value, while the non-empty default DBPassword is
// written protected.
TEST_F(SettingsFileTest, FreshFileHasEveryKeyInOrder) {
    TAppSettings settings;
    settings.Language = "ru";
    settings.Database = "/data/app.fdb";
    settings.RemoteDB = true;
    settings.Port = 8080;
    settings.SessionTime = 15;
    settings.MaxUploadSize = 120;
    settings.Save(file_);
    EXPECT_EQ(MaskProtected(Read()),
              "[General]\nLanguage=ru\nDatabase=/data/app.fdb\nRemoteDB=1\nTemplates=\n"
              "DBUser=sysdba\nDBPassword=<protected>\n"
              "[Server]\nPort=8080\nPassword=\nSession time=15\nMaxUploadSize=120\n"
              "[Locale]\nShortDateFormat=dd.mm.yyyy\nLongTimeFormat=hh:nn:ss\n"
              "DecimalSeparator=.\n");
}

// Keys already in the file change in place. Known keys that are missing are added after the last
// key line of their section, before its trailing blank line. A missing section such as Locale is
// added at the end.
TEST_F(SettingsFileTest, SaveKeepsUnknownKeysSectionsAndComments) {
    Write(
        "; site settings\n[General]\nDatabase=old.fdb\nExtra=kept\n\n"
        "[Plugins]\nName=x\n[Server]\nPort=81\n");
    TAppSettings settings = LoadFile();
    settings.Database = "new.fdb";
    settings.Save(file_);
    EXPECT_EQ(MaskProtected(Read()),
              "; site settings\n[General]\nDatabase=new.fdb\nExtra=kept\nLanguage=\n"
              "RemoteDB=0\nTemplates=\nDBUser=sysdba\nDBPassword=<protected>\n\n"
              "[Plugins]\nName=x\n[Server]\nPort=81\nPassword=\nSession time=0\nMaxUploadSize=50\n"
              "[Locale]\nShortDateFormat=dd.mm.yyyy\nLongTimeFormat=hh:nn:ss\n"
              "DecimalSeparator=.\n");
}

// The lines end in CR LF. The second check shows that the mark does not survive as a separate line
// that would repeat the General section on save.
TEST_F(SettingsFileTest, AByteOrderMarkBeforeTheFirstSectionIsPassedOver) {
    Write(
        "\xEF\xBB\xBF[General]\r\nDatabase=data/"
        "app.fdb\r\nRemoteDB=1\r\n[Server]\r\nPort=8080\r\n");
    TAppSettings settings = LoadFile();
    EXPECT_EQ(settings.Database, "data/app.fdb");
    EXPECT_TRUE(settings.RemoteDB);
    EXPECT_EQ(settings.Port, 8080);
    settings.Save(file_);
    const std::string saved = Read();
    EXPECT_TRUE(saved.starts_with("[General]")) << saved;
    EXPECT_EQ(saved.find("[General]", 1), std::string::npos) << saved;
}

TEST_F(SettingsFileTest, PasswordsAreStoredProtectedAndReadBack) {
    TAppSettings settings;
    settings.Password = "web secret";
    settings.DBPassword = "db secret";
    settings.Save(file_);

    const std::string content = Read();
    // Both passwords contain the word secret, so its absence shows that neither was written in
    // plain form.
    EXPECT_EQ(content.find("secret"), std::string::npos);
    EXPECT_NE(content.find("\nPassword=aes256gcm:"), std::string::npos);
    struct stat key_info {};
    ASSERT_EQ(stat(key_file_.c_str(), &key_info), 0);
    // Only the owner may read or write the key file.
    EXPECT_EQ(key_info.st_mode & 0777, 0600u);

    const TAppSettings loaded = LoadFile();
    EXPECT_EQ(loaded.Password, "web secret");
    EXPECT_EQ(loaded.DBPassword, "db secret");
}

TEST_F(SettingsFileTest, PlainPasswordIsReadAsItIsAndProtectedAtNextSave) {
    Write("[Server]\nPassword=plain pw\n[General]\nDBPassword=masterpw\n");
    TAppSettings settings = LoadFile();
    EXPECT_EQ(settings.Password, "plain pw");
    EXPECT_EQ(settings.DBPassword, "masterpw");
    settings.Save(file_);
    // Both plain values contain pw, so its absence proves that both were protected at this save.
    EXPECT_EQ(Read().find("pw"), std::string::npos);
    EXPECT_EQ(LoadFile().Password, "plain pw");
}

TEST_F(SettingsFileTest, ProtectedPasswordWithoutItsKeyIsAnErrorNeverGarbage) {
    TAppSettings settings;
    settings.Password = "web secret";
    settings.Save(file_);

    // Without the key, Raise mode must throw rather than start with an empty password.
    fs::remove(key_file_);
    EXPECT_THROW(LoadFile(), ESettingsError);

    ProtectSecret("other", key_file_);  // a new installation key
    try {
        LoadFile();
        ADD_FAILURE() << "a password under another key was accepted";
    } catch (const ESettingsError& error) {
        // The error text must not reveal the password.
        EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    }
}

TEST_F(SettingsFileTest, UnreadablePasswordIsKeptUnchangedWhenAskedTo) {
    TAppSettings settings;
    settings.Password = "web secret";
    settings.Save(file_);
    // The slice starts at the newline before Password=; searching for the next newline from 1 cuts
    // it at the end of that one line.
    const std::string stored_line = Read().substr(Read().find("\nPassword="));
    fs::remove(key_file_);

    TAppSettings kept = LoadFile(TUnreadableSecret::Keep);
    EXPECT_TRUE(kept.PasswordUnreadable());
    EXPECT_EQ(kept.Password, "");
    kept.Port = 81;
    kept.Save(file_);
    // Saving in Keep mode writes the stored protected text back byte for byte, even though other
    // fields changed.
    EXPECT_NE(Read().find(stored_line.substr(0, stored_line.find('\n', 1))), std::string::npos);

    kept.Password = "new";
    kept.ForgetUnreadablePassword();
    kept.Save(file_);
    const TAppSettings reloaded = LoadFile(TUnreadableSecret::Keep);
    EXPECT_EQ(reloaded.Password, "new");
    // The default DBPassword was saved protected under the removed key, and Keep wrote it back
    // unchanged, so it still cannot be read.
    EXPECT_TRUE(reloaded.DBPasswordUnreadable());  // still under the lost key
}

TEST_F(SettingsFileTest, DamagedProtectedValueIsRefused) {
    // A key file exists first, so each failure comes from the value itself and not from a missing
    // key.
    ProtectSecret("x", key_file_);
    const std::string damaged[] = {"aes256gcm:", "aes256gcm:abc",
                                   "aes256gcm:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"};
    for (const std::string& value : damaged) {
        SCOPED_TRACE(value);
        Write("[Server]\nPassword=" + value + "\n");
        EXPECT_THROW(LoadFile(), ESettingsError);
    }
}

TEST(Settings, LanguageIndexFollowsTheLanguageTable) {
    TAppSettings settings;
    // Codes match case-sensitively, so RU is not found and gives -1.
    const std::pair<std::string, int> cases[] = {{"", 0}, {"ru", 1}, {"RU", -1}, {"de", -1}};
    for (const auto& [code, index] : cases) {
        SCOPED_TRACE(code);
        settings.Language = code;
        EXPECT_EQ(settings.LanguageIndex(), index);
    }
    settings.SetLanguageIndex(1);
    EXPECT_EQ(settings.Language, "ru");
    // A negative index leaves Language as it was.
    settings.SetLanguageIndex(-1);  // no row selected: unchanged
    EXPECT_EQ(settings.Language, "ru");
    settings.SetLanguageIndex(0);
    EXPECT_EQ(settings.Language, "");
}

}  // namespace
}  // namespace support
