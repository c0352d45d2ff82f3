/*
 * Tests the .po reader on a sample that mixes a header, flags, multi-line strings, escapes,
 * obsolete lines and a plural entry. It then checks how translations reach the resource strings:
 * references before English wording, empty translations, unknown names, the shipped Russian file
 * and a missing file. The fixture resets the translations around each test that applies them,
 * because they live in state shared by the whole program.
 */
#include "support/translation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/file_utils.h"
#include "support/folders.h"
#include "support/strconsts.h"

namespace support {
namespace {

namespace fs = std::filesystem;

// Every test starts and ends with the English texts.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTranslations(); }
    void TearDown() override { ResetTranslations(); }
};

TEST(PoReader, ReadsReferencesMultiLineStringsAndEscapes) {
    // The header entry has an empty msgid and is still kept, and the obsolete "#~" lines add
    // nothing, so exactly four entries are expected.
    const std::vector<TPoEntry> entries = ParsePo(
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\n"
        "#: strconsts.rsok other.place\n"
        "#, fuzzy\n"
        "msgid \"OK\"\n"
        "msgstr \"Да\"\n"
        "\n"
        "#. a note\n"
        "msgctxt \"strconsts.rsexit\"\n"
        "msgid \"\"\n"
        "\"Ex\"\n"
        "\"it\"\n"
        "msgstr \"Say \\\"bye\\\"\\n\\\\\\tnow\"\n"
        "#~ msgid \"Old\"\n"
        "#~ msgstr \"Старое\"\n"
        "msgid \"One\"\n"
        "msgid_plural \"Many\"\n"
        "msgstr[0] \"Один\"\n"
        "msgstr[1] \"Много\"\n");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].MsgId, "");
    EXPECT_EQ(entries[0].MsgStr, "Content-Type: text/plain; charset=UTF-8\n");
    // The "#, fuzzy" flag line adds no references and does not split the entry from its "#:" line.
    EXPECT_EQ(entries[1].References, (std::vector<std::string>{"strconsts.rsok", "other.place"}));
    EXPECT_EQ(entries[1].MsgStr, "Да");
    EXPECT_EQ(entries[2].Context, "strconsts.rsexit");
    // msgid "" followed by two quoted lines joins them into "Exit".
    EXPECT_EQ(entries[2].MsgId, "Exit");
    EXPECT_EQ(entries[2].MsgStr, "Say \"bye\"\n\\\tnow");
    EXPECT_EQ(entries[3].MsgId, "One");
    // Only msgstr[0] is kept for the plural entry; msgid_plural and msgstr[1] are ignored.
    EXPECT_EQ(entries[3].MsgStr, "Один");
}

TEST_F(TranslationTest, MatchesByReferenceThenByEnglishText) {
    // Four texts are expected: logintitle, login, exit and cancel; back keeps its English text.
    const int replaced =
        ApplyTranslation(ParsePo("#: strconsts.rslogintitle\n"
                                 "msgid \"Login\"\n"
                                 "msgstr \"Вход в систему\"\n"
                                 "\n"
                                 "msgid \"Login\"\n"
                                 "msgstr \"Войти\"\n"
                                 "\n"
                                 "#: strconsts.rsexit\n"
                                 "msgid \"Wrong English here\"\n"
                                 "msgstr \"Выход\"\n"
                                 "\n"
                                 "#: strconsts.rsback\n"
                                 "msgid \"Back\"\n"
                                 "msgstr \"\"\n"
                                 "\n"
                                 "#: strconsts.rsnosuchtext\n"
                                 "msgid \"Cancel\"\n"
                                 "msgstr \"Отмена\"\n"
                                 "\n"
                                 "msgid \"Not in the program\"\n"
                                 "msgstr \"Нет\"\n"));
    EXPECT_EQ(Tr(rs::logintitle), "Вход в систему");  // its reference wins
    EXPECT_EQ(Tr(rs::login), "Войти");                // the English text
    EXPECT_EQ(Tr(rs::exit), "Выход");                 // the reference, whatever the msgid says
    EXPECT_EQ(Tr(rs::back), "Back");                  // empty translation keeps English
    EXPECT_EQ(Tr(rs::cancel), "Отмена");              // unknown reference: by English text
    EXPECT_EQ(replaced, 4);
}

// The shipped Russian file names every text and translates it.
TEST_F(TranslationTest, ShippedRussianFileTranslatesEveryText) {
    // The shipped site is the dist folder at the top of the source tree, found from this source
    // file's own path, so the test needs the sources next to the build.
    const fs::path site = fs::path(__FILE__).parent_path().parent_path().parent_path() / "dist";
    const std::string saved_app_path = AppPath();
    // AppPath is global, so it is restored right after loading, before any assertion can end the
    // test.
    SetAppPath(site.string());
    LoadTranslation("ru");
    SetAppPath(saved_app_path);

    const std::vector<TPoEntry> entries =
        ParsePo(ReadFileBytes((site / "languages/ovwebserv.ru.po").string()));
    std::set<std::string> referenced;
    for (const TPoEntry& entry : entries) {
        for (const std::string& reference : entry.References) {
            referenced.insert(reference);
        }
    }
    for (const TResourceString* text : AllResourceStrings()) {
        SCOPED_TRACE(text->Name);
        // Every resource string must be named by a "strconsts." reference in the file, so none
        // depends on matching its English wording.
        EXPECT_TRUE(referenced.contains("strconsts." + std::string(text->Name)));
        EXPECT_NE(Tr(*text), "");
    }
    EXPECT_EQ(Tr(rs::settings), "Настройки");
    EXPECT_EQ(Tr(rs::settingsmsg), "Изменения вступят в силу после перезапуска программы");
}

TEST_F(TranslationTest, MissingFileOrEnglishLeavesEnglish) {
    const std::string saved_app_path = AppPath();
    // Points AppPath at a folder under the temporary directory that the test treats as absent, so
    // the file lookup fails and nothing is loaded.
    SetAppPath((fs::temp_directory_path() / "ov-no-such-site").string());
    LoadTranslation("ru");
    // An empty code returns before any file is looked up.
    LoadTranslation("");
    SetAppPath(saved_app_path);
    EXPECT_EQ(Tr(rs::settings), "Settings");
}

}  // namespace
}  // namespace support
