/*
 * Tests TDBEngine against a database that TTempDatabase builds from a DDL script, a new one in
 * each test. They cover the round trip of every column type through bound parameters and fetched
 * rows, the conversion of parameters to their column types, error messages, generators, a script
 * that fails halfway, a commit that fails, and an update conflict between two attachments of the
 * same file. Most tests write through ExecuteStatement or Execute and read back with OpenQuery on
 * the same engine.
 */
#include "db/db_engine.h"

#include <gtest/gtest.h>

#include "db/date_time.h"
#include "db/testing/temp_database.h"

namespace db {
namespace {

using testing::TTempDatabase;

// One column for each field type the engine maps, in the order in which the types table and the
// row vector of RoundTripsEveryColumnType index them; gen_item serves the GenId test.
const char* const kAllTypes = R"(
    create table item (
        id integer not null primary key,
        name varchar(100),
        code char(5),
        small smallint,
        big bigint,
        ratio double precision,
        price numeric(10,2),
        born date,
        starts time,
        stamp timestamp,
        note blob sub_type text,
        picture blob sub_type binary,
        flag boolean
    );
    create generator gen_item;
)";

TEST(DBEngine, RoundTripsEveryColumnType) {
    TTempDatabase database(kAllTypes);
    TDBEngine& engine = database.Engine();
    // Built with an explicit length of 7 so that the zero byte stays in the string instead of
    // ending it.
    std::string bytes("\x00\x01\xFF\x80png", 7);
    // With the 7 bytes above, the blob holds 100007 bytes, so WriteBlob sends it as three segments
    // of 32768 bytes and one of 1703.
    bytes += std::string(100000, 'z');  // more than one blob segment
    // Values in column order. Index 6 reads back as 12.35. The note is over 70000 bytes, longer
    // than any text parameter may be, and it is accepted only because a blob parameter keeps its
    // blob type.
    const std::vector<TValue> row = {
        TValue(1),
        TValue("Привет, мир"),
        TValue("ab"),
        TValue(-7),
        TValue(int64_t{9000000000}),
        TValue(0.1),
        TValue(12.345),  // numeric rounds to two decimals
        TValue(EncodeDate(2024, 2, 29)),
        TValue(EncodeTime(13, 45, 30, 250)),
        TValue(EncodeDateTime({1999, 12, 31}, {23, 59, 59, 0})),
        TValue(std::string(70000, 'x') + "ё"),
        TValue(bytes),
        TValue(true),
    };
    engine.ExecuteStatement("insert into item values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", row);
    // In row 2 every column except ID is NULL; the second loop checks that.
    engine.ExecuteStatement("insert into item (id) values (2)");
    engine.Commit();

    auto query = engine.OpenQuery("select * from item order by id");
    ASSERT_EQ(query->RecordCount(), 2);
    ASSERT_EQ(query->FieldCount(), 13);
    const std::pair<const char*, TFieldType> types[] = {
        {"ID", TFieldType::Integer},    {"NAME", TFieldType::String},
        {"CODE", TFieldType::String},   {"SMALL", TFieldType::Smallint},
        {"BIG", TFieldType::LargeInt},  {"RATIO", TFieldType::Float},
        {"PRICE", TFieldType::Numeric}, {"BORN", TFieldType::Date},
        {"STARTS", TFieldType::Time},   {"STAMP", TFieldType::DateTime},
        {"NOTE", TFieldType::Memo},     {"PICTURE", TFieldType::Blob},
        {"FLAG", TFieldType::Boolean},
    };
    for (int i = 0; i < query->FieldCount(); ++i) {
        SCOPED_TRACE(types[i].first);
        const TField& field = query->Fields(i);
        EXPECT_EQ(field.FieldName(), types[i].first);
        EXPECT_EQ(field.DataType(), types[i].second);
        EXPECT_EQ(field.TableName(), "ITEM");
        // PRICE is numeric(10,2), so the stored 12.345 reads back rounded to two decimals.
        const TValue expected = i == 6 ? TValue(12.35) : row[i];
        EXPECT_EQ(field.AsValue(), expected);
    }
    // VARCHAR(100) in UTF8 has a byte length of 400, and 400 / 4 bytes per character gives 100.
    EXPECT_EQ(query->FieldByName("name").Size(), 100);
    // The number of decimals is the negation of the column's scale of -2.
    EXPECT_EQ(query->FieldByName("price").Scale(), 2);
    EXPECT_EQ(query->FieldByName("code").AsString(), "ab");  // CHAR padding trimmed
    EXPECT_EQ(query->FieldByName("born").AsString(), "2024-02-29");
    EXPECT_EQ(query->FieldByName("starts").AsString(), "13:45:30.250");
    EXPECT_EQ(query->FieldByName("stamp").AsString(), "1999-12-31 23:59:59");
    EXPECT_EQ(query->FieldByName("picture").AsBytes(), bytes);

    // The loop starts at 1 because ID in row 2 is not NULL.
    query->Next();
    for (int i = 1; i < query->FieldCount(); ++i) {
        SCOPED_TRACE(types[i].first);
        EXPECT_TRUE(query->Fields(i).IsNull());
        EXPECT_EQ(query->Fields(i).AsValue(), TValue::Null());
        // A NULL of any type reads as an empty string.
        EXPECT_EQ(query->Fields(i).AsString(), "");
    }
}

// The values come from SQL literals in the setup script, so each conversion on the way in is the
// database's own and only reading is tested.
TEST(DBEngine, ReadsLiteralValuesTheWayTheDatabaseStoresThem) {
    TTempDatabase database(std::string(kAllTypes) + R"(
        insert into item (id, name, price, born, starts, stamp, note, flag)
        values (1, 'Größe', 1.005, '1899-12-29', '06:00:00', '1900-01-01 12:00:00', 'текст', false);
    )");
    auto query = database.Engine().OpenQuery(
        "select name, price, born, starts, stamp, note, flag, 7/2 as half, "
        "iif(id = 1, 'big', 'small') as size_word from item");
    EXPECT_EQ(query->FieldByName("name").AsString(), "Größe");
    // The database keeps 1.005 as 101 with scale -2, and ScaledNumber gives 101 / 100.
    EXPECT_DOUBLE_EQ(query->FieldByName("price").AsFloat(), 1.01);
    // Day 0 is 1899-12-30, so the day before it reads as -1.
    EXPECT_EQ(query->FieldByName("born").AsDateTime(), TDateTime{-1});
    // Six hours are a quarter of a day.
    EXPECT_EQ(query->FieldByName("starts").AsDateTime(), TDateTime{0.25});
    // Two days after day 0, plus half a day.
    EXPECT_EQ(query->FieldByName("stamp").AsDateTime(), TDateTime{2.5});
    EXPECT_EQ(query->FieldByName("note").AsString(), "текст");
    EXPECT_EQ(query->FieldByName("flag").AsValue(), TValue(false));
    EXPECT_EQ(query->FieldByName("half").AsInteger(), 3);          // dialect 3 integer division
    EXPECT_EQ(query->FieldByName("size_word").AsString(), "big");  // CHAR(5) expression trimmed
    // An expression has no relation, so its table name is empty.
    EXPECT_EQ(query->FieldByName("size_word").TableName(), "");
}

// Each value's kind differs from its column's type, and the database converts it. The text "5"
// becomes an integer id and 42 becomes the text '42'. The Boolean true is sent as the int64 1 into
// bigint. The integer 1 is sent as a boolean into the boolean column.
TEST(DBEngine, BindsParametersByConvertingToTheColumnType) {
    TTempDatabase database(kAllTypes);
    TDBEngine& engine = database.Engine();
    engine.ExecuteStatement(
        "insert into item (id, name, small, big, price, born, starts, flag) "
        "values (?, ?, ?, ?, ?, ?, ?, ?)",
        {TValue("5"), TValue(42), TValue("12"), TValue(true), TValue("3.5"), TValue("2016-02-01"),
         TValue(EncodeDateTime({2016, 2, 1}, {8, 30, 0, 0})), TValue(1)});
    auto query =
        engine.OpenQuery("select * from item where id = ? and name = ?", {TValue(5), TValue("42")});
    ASSERT_EQ(query->RecordCount(), 1);
    // A SMALLINT with scale 0 comes back as a 64-bit integer TValue.
    EXPECT_EQ(query->FieldByName("small").AsValue(), TValue(int64_t{12}));
    EXPECT_EQ(query->FieldByName("big").AsValue(), TValue(int64_t{1}));
    EXPECT_EQ(query->FieldByName("price").AsValue(), TValue(3.5));
    EXPECT_EQ(query->FieldByName("born").AsValue(), TValue(EncodeDate(2016, 2, 1)));
    // Only the time of day of the bound date and time is stored.
    EXPECT_EQ(query->FieldByName("starts").AsString(), "08:30:00");
    EXPECT_EQ(query->FieldByName("flag").AsValue(), TValue(true));

    // The statement has one placeholder and no value is given, so BindParams refuses the count
    // before anything runs.
    EXPECT_THROW(engine.OpenQuery("select * from item where id = ?", {}), EDatabaseError);
    // The database cannot turn "x" into a smallint.
    EXPECT_THROW(engine.ExecuteStatement("update item set small = ? where id = 5", {TValue("x")}),
                 EDatabaseError);
}

TEST(DBEngine, ErrorsCarryTheDatabaseMessageAndLeaveTheEngineUsable) {
    TTempDatabase database(kAllTypes);
    TDBEngine& engine = database.Engine();
    try {
        engine.OpenQuery("select * from nosuchtable");
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("Table unknown"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("NOSUCHTABLE"), std::string::npos);
    }
    // The same engine still runs statements after the failed prepare.
    EXPECT_EQ(engine.OpenQuery("select count(*) from item")->Fields(0).AsInteger(), 0);
}

TEST(DBEngine, GenIdCountsUpAndRefusesMissingOrUnsafeNames) {
    TTempDatabase database(kAllTypes);
    TDBEngine& engine = database.Engine();
    EXPECT_EQ(engine.GenId("gen_item"), TValue(int64_t{1}));
    // Unquoted names ignore case, so this call advances the same generator.
    EXPECT_EQ(engine.GenId("GEN_ITEM"), TValue(int64_t{2}));

    // A pending insert that the failing calls below must not undo.
    engine.ExecuteStatement("insert into item (id) values (10)");
    EXPECT_THROW(engine.GenId("gen_missing"), EDatabaseError);
    // An empty name, a name carrying more SQL, one that starts with a digit and one with a blank;
    // each must throw.
    for (const char* name : {"", "gen_item,1) from rdb$database; --", "1gen", "gen item"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(engine.GenId(name), EDatabaseError);
    }
    // The failed calls changed nothing: the generator and the pending insert are intact.
    EXPECT_EQ(engine.GenId("gen_item"), TValue(int64_t{3}));
    engine.Commit();
    // One row: the insert of id 10 survived every failed GenId call and was committed.
    EXPECT_EQ(engine.OpenQuery("select count(*) from item")->Fields(0).AsInteger(), 1);
}

TEST(DBEngine, ExecuteRunsAScriptAndRollsBackAllOfItWhenAStatementFails) {
    TTempDatabase database(kAllTypes);
    TDBEngine& engine = database.Engine();
    // The ";" inside the quoted 'a;b' and the "-- one" comment must neither split nor end a
    // statement.
    engine.Execute(
        "insert into item (id, name) values (1, 'a;b'); -- one\n"
        "insert into item (id) values (2)");
    EXPECT_FALSE(engine.InTransaction());  // committed
    // The delete runs, then the insert of id 2 breaks the primary key, so the whole script fails.
    EXPECT_THROW(engine.Execute("delete from item where id = 1; insert into item (id) values (2);"),
                 EDatabaseError);
    EXPECT_FALSE(engine.InTransaction());
    auto query = engine.OpenQuery("select name from item where id = 1");
    ASSERT_EQ(query->RecordCount(), 1);  // the delete before the failure was rolled back
    // The text kept its ";", so the script was not split inside the quotes.
    EXPECT_EQ(query->Fields(0).AsString(), "a;b");
}

TEST(DBEngine, FailingCommitRollsBackAndTheNextStatementStartsAFreshTransaction) {
    TTempDatabase database(kAllTypes);
    TDBEngine& engine = database.Engine();
    // Written on the same transaction as the DDL below, so the failed commit must drop it too.
    engine.ExecuteStatement("insert into item (id) values (1)");
    // The row-size limit of this table is only checked when the DDL is committed.
    engine.ExecuteStatement("create table wide (a varchar(8191), b varchar(8191))");
    EXPECT_THROW(engine.Commit(), EDatabaseError);
    EXPECT_FALSE(engine.InTransaction());

    // The count of 0 shows that the insert of id 1 was dropped by the rollback.
    EXPECT_EQ(engine.OpenQuery("select count(*) from item")->Fields(0).AsInteger(), 0);
    engine.ExecuteStatement("insert into item (id) values (2)");
    engine.Commit();
    // The fresh transaction commits normally.
    EXPECT_EQ(engine.OpenQuery("select id from item")->Fields(0).AsInteger(), 2);
}

TEST(DBEngine, UpdateConflictFailsAtOnceAndLeavesTheEngineUsable) {
    TTempDatabase database(kAllTypes + std::string("insert into item (id, small) values (1, 0);"));
    TDBEngine& first = database.Engine();
    // A second attachment to the same file, with its own transaction.
    TDBEngine second;
    second.SetDatabase(database.Path());
    second.Connect();

    // Not committed, so first holds a new version of row 1.
    first.ExecuteStatement("update item set small = 1 where id = 1");
    auto rows = second.OpenQuery("select id, small from item");
    // ApplyQuery sends an update for this changed row. That row is held by first, and since the
    // transaction does not wait, the update fails at once.
    rows->FieldByName("small").SetValue(2);
    try {
        second.ApplyQuery(*rows);
        FAIL() << "no conflict";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.IsUpdateConflict()) << error.what();
    }
    EXPECT_FALSE(second.InTransaction());  // rolled back

    // Once first commits, the row is free. The next statement of second starts a fresh
    // read-committed transaction.
    first.Commit();
    second.ExecuteStatement("update item set small = 3 where id = 1");
    second.Commit();
    // The commit ended first's transaction, so this read sees the 3 that second committed.
    EXPECT_EQ(first.OpenQuery("select small from item")->Fields(0).AsInteger(), 3);
}

}  // namespace
}  // namespace db
