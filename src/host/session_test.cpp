/*
 * Tests the session helpers one at a time: the order and cap of the recently saved list, caption
 * shortening, case-insensitive variable lookup, which form and record a request addresses, the
 * preset filter each form starts with, whole-minute expiry, and the ids and lookups of the session
 * list.
 */
#include "host/session.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "forms/form_manager.h"

namespace host {
namespace {

using namespace std::chrono_literals;

// Collects the record ids of the recently saved list, oldest first, so their order can be compared
// in one expression.
std::vector<int> RecIds(const TSsFormData& data) {
    std::vector<int> ids;
    for (const TLastEditedItem& item : data.LastEdited)
        ids.push_back(item.RecId);
    return ids;
}

TEST(LastEdited, KeepsTenRecordsOnceEachOldestFirst) {
    TSsFormData data;
    for (int id = 1; id <= 10; ++id)
        data.AddLastEdited(id, "r" + std::to_string(id));
    data.AddLastEdited(4, "again");  // moves to the end, nothing dropped
    // Record 4 left its old place and moved to the end, and the list still holds ten.
    EXPECT_EQ(RecIds(data), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 4}));
    EXPECT_EQ(data.LastEdited.back().Caption, "again");
    data.AddLastEdited(11, "r11");  // an 11th record drops the oldest
    EXPECT_EQ(RecIds(data), (std::vector<int>{2, 3, 5, 6, 7, 8, 9, 10, 4, 11}));
}

TEST(ShortCaption, CutsAfter25Characters) {
    // The 25-letter Cyrillic caption takes 50 bytes but only 25 characters, so it stays whole.
    const std::pair<std::string, std::string> cases[] = {
        {std::string(25, 'a'), std::string(25, 'a')},
        {std::string(26, 'a'), std::string(22, 'a') + "..."},
        {"", ""},
        // Characters, not bytes: 26 Cyrillic letters are cut after 22 letters.
        {"абвгдеёжзийклмнопрстуфхцч", "абвгдеёжзийклмнопрстуфхцч"},
        {"абвгдеёжзийклмнопрстуфхцчш", "абвгдеёжзийклмнопрстуф..."},
    };
    for (const auto& [caption, expected] : cases) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(ShortCaption(caption), expected);
    }
}

TEST(TVarList, FindsVariablesIgnoringLetterCase) {
    TVarList vars;
    vars.AddVar("Total", db::TValue(5));
    vars.AddVar("Ёмкость", db::TValue("x"));
    vars.AddVar("total", db::TValue(6));  // a later one of the same name is never found
    ASSERT_NE(vars.FindVar("TOTAL"), nullptr);
    EXPECT_EQ(vars.FindVar("TOTAL")->Value, db::TValue(5));
    ASSERT_NE(vars.FindVar("ёМКОСТЬ"), nullptr);
    EXPECT_EQ(vars.FindVar("ёМКОСТЬ")->Name, "Ёмкость");
    // A prefix of a name is not a match.
    EXPECT_EQ(vars.FindVar("Tota"), nullptr);
}

TEST(TSession, AddressesTheChildRowWhenATableIsGiven) {
    TSession session;
    session.FormId = 3;
    session.RecId = 5;
    session.Row = 9;
    EXPECT_EQ(session.CurrentFormId(), 3);
    EXPECT_EQ(session.CurrentRecId(), 5);
    session.TableId = 7;
    EXPECT_EQ(session.CurrentFormId(), 7);
    EXPECT_EQ(session.CurrentRecId(), 9);
}

TEST(TSession, StartsEachFormWithItsFirstPresetFilter) {
    TSession session;
    // Each doubled quote in the definition text stands for one quote, so the value of the first
    // preset, after its first '=', is [Status]='open'.
    ASSERT_TRUE(session.FormManager->AddDefinition(R"(object A: TovForm
  Id = 1
  Filters.Strings = (
    'Open=[Status]=''open'''
    'All='
  )
end
)"));
    // A form without filters starts with an empty filter.
    ASSERT_TRUE(session.FormManager->AddDefinition("object B: TovForm\n  Id = 2\nend\n"));
    session.InitFormData();
    ASSERT_EQ(session.FormDataList.Items().size(), 2u);
    EXPECT_EQ(session.FormDataList.FindFormData(1)->Filter, "[Status]='open'");
    EXPECT_EQ(session.FormDataList.FindFormData(2)->Filter, "");
    EXPECT_EQ(session.FormDataList.FindFormData(3), nullptr);
}

TEST(SessionExpired, CountsWholeMinutes) {
    const TTimePoint last = TTimePoint{} + 1000h;
    // 10 minutes 59 seconds truncate to 10 whole minutes, which is not over the limit of 10; 11
    // minutes is over it.
    const std::pair<std::chrono::seconds, bool> cases[] = {
        {10min + 59s, false},
        {11min, true},
        {0s, false},
    };
    for (const auto& [idle, expired] : cases) {
        SCOPED_TRACE(idle.count());
        EXPECT_EQ(SessionExpired(last, last + idle, 10), expired);
    }
    EXPECT_FALSE(SessionExpired(last, last + 1000h, 0));  // 0: never
}

TEST(TSessionList, GivesFreshIdsAndFindsSessionsExactly) {
    TSessionList sessions;
    std::set<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        TSession& session = sessions.AddSession();
        session.Id = sessions.NewSessionId();
        session.CacheName = sessions.NewCacheName();
        EXPECT_TRUE(std::regex_match(session.Id, std::regex("[0-9a-f]{32}")));
        // Cache names come from separate random draws, so they differ from the ids.
        EXPECT_NE(session.CacheName, session.Id);
        ids.insert(session.Id);
    }
    EXPECT_EQ(ids.size(), 3u);
    const std::string id = *ids.begin();
    TSession* found = sessions.FindSession(id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(sessions.FindSession(""), nullptr);
    sessions.AddSession().Id = "abcdef";
    EXPECT_EQ(sessions.FindSession("ABCDEF"), nullptr);  // ids are compared exactly
    EXPECT_NE(sessions.FindSession("abcdef"), nullptr);
    sessions.RemoveSession(*found);
    EXPECT_EQ(sessions.FindSession(id), nullptr);
    // Three sessions from the loop plus the one with "abcdef", less the one removed.
    EXPECT_EQ(sessions.Count(), 3u);
}

}  // namespace
}  // namespace host
