/*
 * Exercises TQuery in memory without a database, building results with AddField and AddFetchedRow.
 * The tests cover lookup by name, the Browse/Edit/Insert cycle with its row states, conversion on
 * write through ConvertForColumn, and ISO parsing against day counts from the 1899-12-30 epoch.
 */
#include "db/query.h"

#include <gtest/gtest.h>

#include "db/date_time.h"
#include "db/db_engine.h"
#include "db/field_convert.h"

namespace db {
namespace {

std::unique_ptr<TQuery> TwoRows() {
    auto query = std::make_unique<TQuery>();
    // A column named ID makes each fetched row record its ID as the original key.
    query->AddField("ID", TFieldType::Integer, 0, 0, "T1", "ID");
    query->AddField("F1", TFieldType::String, 0, 20, "T1", "F1");
    query->AddFetchedRow({TValue(int64_t{1}), TValue("a")});
    query->AddFetchedRow({TValue(int64_t{2}), TValue("b")});
    return query;
}

TEST(Query, FindsFieldsByNameIgnoringCase) {
    auto query = TwoRows();
    EXPECT_EQ(&query->FieldByName("f1"), &query->Fields(1));
    EXPECT_EQ(query->FindField("Id"), &query->Fields(0));
    EXPECT_EQ(query->FindField("f2"), nullptr);
    try {
        query->FieldByName("f2");
        FAIL();
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Field not found: f2");
    }
}

TEST(Query, EditsAppendsCancelsAndDeletesInMemory) {
    auto query = TwoRows();
    query->First();
    query->FieldByName("f1").SetValue("changed");  // enters Edit by itself
    EXPECT_EQ(query->State(), TQueryState::Edit);
    // Cancel restores the snapshot taken by Edit, so the row is Unchanged again.
    query->Cancel();
    EXPECT_EQ(query->FieldByName("f1").AsString(), "a");
    EXPECT_EQ(query->RowState(0), TRowState::Unchanged);

    query->FieldByName("f1").SetValue("changed");
    query->Next();  // moving posts
    EXPECT_EQ(query->RowState(0), TRowState::Modified);
    // Only F1 was written, so only column 1 is flagged.
    EXPECT_TRUE(query->CellChanged(0, 1));
    EXPECT_FALSE(query->CellChanged(0, 0));

    // The cursor is on row 1, and the appended row becomes row 2 and current.
    query->Append();
    EXPECT_EQ(query->RecordCount(), 3);
    EXPECT_TRUE(query->FieldByName("id").IsNull());
    // Dropping the appended row leaves the cursor at Eof.
    query->Cancel();
    EXPECT_EQ(query->RecordCount(), 2);

    query->SetRecNo(0);
    // Row 0 is removed; the cursor stays at index 0, now the row with ID 2.
    query->Delete();
    EXPECT_EQ(query->RecordCount(), 1);
    EXPECT_EQ(query->FieldByName("id").AsInteger(), 2);
    query->Next();
    EXPECT_TRUE(query->Eof());
    EXPECT_THROW(query->FieldByName("id").AsInteger(), EDatabaseError);
    EXPECT_THROW(query->Delete(), EDatabaseError);
}

TEST(Query, ConvertsValuesToTheColumnTypeOnWrite) {
    auto query = std::make_unique<TQuery>();
    const std::pair<TFieldType, TValue> columns[] = {
        {TFieldType::Integer, TValue(" 42 ")},
        {TFieldType::Numeric, TValue("3,25")},
        {TFieldType::Date, TValue(EncodeDateTime({2020, 5, 17}, {10, 0, 0, 0}))},
        {TFieldType::Time, TValue("07:30")},
        {TFieldType::String, TValue(2.5)},
        {TFieldType::Boolean, TValue("1")},
        {TFieldType::Integer, TValue()},
    };
    const TValue expected[] = {TValue(int64_t{42}),
                               TValue(3.25),
                               TValue(EncodeDate(2020, 5, 17)),
                               TValue(EncodeTime(7, 30, 0)),
                               TValue("2.5"),
                               TValue(true),
                               TValue::Null()};
    // One column per case, named C0, C1 and so on, so column i receives columns[i].
    for (const auto& [type, value] : columns)
        query->AddField("C" + std::to_string(query->FieldCount()), type);
    query->Append();
    for (int i = 0; i < query->FieldCount(); ++i) {
        SCOPED_TRACE(i);
        query->Fields(i).SetValue(columns[i].second);
        // " 42 " is trimmed to 42, "3,25" reads as 3.25, the timestamp loses its 10:00, 2.5
        // becomes "2.5", "1" becomes true, and the Empty TValue() becomes Null.
        EXPECT_EQ(query->Fields(i).AsValue(), expected[i]);
    }
    EXPECT_THROW(query->Fields(0).SetValue("abc"), EDatabaseError);
    // February 29 of a non-leap year fails ValidDate, so the write throws.
    EXPECT_THROW(query->Fields(2).SetValue("2023-02-29"), EDatabaseError);
}

TEST(DateTime, EncodesAndDecodesAroundTheEpoch) {
    const std::pair<std::string, double> cases[] = {
        {"1899-12-30", 0},
        {"1899-12-29 06:00:00", -1.25},  // before the epoch the fraction still
                                         // counts forward
        {"1900-03-01", 61},
        {"2024-02-29 12:00:00", 45351.5},
        {"12:00:00.500", 0.5 + 0.5 / 86400},
    };
    for (const auto& [text, days] : cases) {
        SCOPED_TRACE(text);
        const auto parsed = ParseIsoDateTime(text);
        ASSERT_TRUE(parsed);
        EXPECT_DOUBLE_EQ(parsed->Days, days);
    }
    const TTimeParts time = DecodeTime(TDateTime{0.5 + 0.4999 / 86400});  // rounds, never 11:59:59
    // 12 * 3600 = 43200 seconds, i.e. exactly noon.
    EXPECT_EQ(time.Hour * 3600 + time.Minute * 60 + time.Second, 43200);
    EXPECT_EQ(time.Millisecond, 500);
}

}  // namespace
}  // namespace db
