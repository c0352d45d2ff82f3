/*
 * Exercises TDBEngine::ApplyQuery and BuildApplyStatements against a temporary database seeded
 * from kFixture. Each test edits, deletes or appends rows in an open TQuery result, applies it,
 * and then reads the tables back through Rows to see what actually reached the database. The cases
 * cover which changes are sent and which are not, keying an update by the id the row was read
 * with, writing only the key table of a join, closed and keyless results, and the rollback of all
 * pending work when a statement fails.
 */
#include <gtest/gtest.h>

#include "db/apply_sql.h"
#include "db/db_engine.h"
#include "db/testing/temp_database.h"

namespace db {
namespace {

using testing::TTempDatabase;

// Rows are inserted without f3, so f3 is null; Rows renders those cells as empty strings in the
// expectations below.
const char* const kFixture = R"(
    create table t1 (id integer not null primary key, f1 varchar(50), f2 integer,
                     f3 blob sub_type text);
    create table t2 (id integer not null primary key, f1 varchar(50));
    insert into t1 (id, f1, f2) values (1, 'one', 10);
    insert into t1 (id, f1, f2) values (2, 'two', 20);
    insert into t1 (id, f1, f2) values (3, 'three', 30);
    insert into t2 (id, f1) values (1, 'other');
)";

// Reads every row from First to Eof and turns each field into text with AsString, so expectations
// can be written as nested string vectors.
std::vector<std::vector<std::string>> Rows(TDBEngine& engine, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    auto query = engine.OpenQuery(sql);
    for (query->First(); !query->Eof(); query->Next()) {
        rows.emplace_back();
        for (int i = 0; i < query->FieldCount(); ++i)
            rows.back().push_back(query->Fields(i).AsString());
    }
    return rows;
}

// Row 1's f1 change is sent, but the value put into the expression column twice is not. Deleting
// row 2 only drops it from the result, so it is still in the table. Appended row 4 sets only id
// and f3, so its f1 and f2 come back empty.
TEST(ApplyQuery, SendsUpdatesAndInsertsButNeverDeletes) {
    TTempDatabase database(kFixture);
    TDBEngine& engine = database.Engine();
    auto query = engine.OpenQuery("select id, f1, f2, f3, f2 * 2 as twice from t1 order by id");
    query->Edit();
    query->FieldByName("f1").SetValue("uno");
    query->FieldByName("twice").SetValue(99);  // an expression column is not written back
    query->Post();
    query->Next();
    query->Delete();  // row 2 leaves the result, not the table
    query->Append();
    query->FieldByName("id").SetValue(4);
    query->FieldByName("f3").SetValue("long text ё");
    query->Post();

    engine.ApplyQuery(*query);
    engine.Commit();
    EXPECT_EQ(Rows(engine, "select id, f1, f2, f3 from t1 order by id"),
              (std::vector<std::vector<std::string>>{{"1", "uno", "10", ""},
                                                     {"2", "two", "20", ""},
                                                     {"3", "three", "30", ""},
                                                     {"4", "", "", "long text ё"}}));

    // Applied rows are not sent twice: applying again after a change elsewhere is harmless.
    engine.ExecuteStatement("delete from t1 where id = 4");
    // MarkApplied cleared the result's changes after the first apply, so nothing is re-inserted. A
    // resent insert of row 4 would make the count 4 instead of 3.
    engine.ApplyQuery(*query);
    engine.Commit();
    EXPECT_EQ(Rows(engine, "select count(*) from t1"),
              (std::vector<std::vector<std::string>>{{"3"}}));
}

// The edit is still pending here, and ApplyQuery posts it itself. The update's where clause uses
// the original id 3 rather than the new 30, which is why row 3 is renamed and moved instead of
// nothing matching.
TEST(ApplyQuery, UpdatesTheRowByTheKeyItWasReadWith) {
    TTempDatabase database(kFixture);
    TDBEngine& engine = database.Engine();
    auto query = engine.OpenQuery("select id, f1 from t1 where id = 3");
    query->FieldByName("id").SetValue(30);
    query->FieldByName("f1").SetValue("moved");
    engine.ApplyQuery(*query);
    EXPECT_EQ(Rows(engine, "select id, f1 from t1 where id >= 3"),
              (std::vector<std::vector<std::string>>{{"30", "moved"}}));
}

// Only t1 owns the id column, so the change to "other", which comes from t2, is dropped. The
// expected statement shows names quoted in the upper case the database reports, and the key passed
// as an int64 parameter.
TEST(ApplyQuery, WritesOnlyTheKeyTableOfAJoin) {
    TTempDatabase database(kFixture);
    TDBEngine& engine = database.Engine();
    auto query = engine.OpenQuery(
        "select t1.id, t1.f1, t2.f1 as other from t1 left join t2 on t2.id = t1.id "
        "where t1.id = 1");
    query->FieldByName("f1").SetValue("changed");
    query->FieldByName("other").SetValue("not sent");
    query->Post();
    const std::vector<TApplyStatement> expected = {
        {"update \"T1\" set \"F1\" = ? where \"ID\" = ?", {TValue("changed"), TValue(int64_t{1})}}};
    EXPECT_EQ(BuildApplyStatements(*query), expected);
    engine.ApplyQuery(*query);
    EXPECT_EQ(Rows(engine, "select t1.f1, t2.f1 from t1, t2 where t1.id = 1 and t2.id = 1"),
              (std::vector<std::vector<std::string>>{{"changed", "other"}}));
}

// The closed result is skipped without error, and the keyless one throws before any statement
// runs. Row 1 keeping "one" shows that neither "x" nor "y" was written.
TEST(ApplyQuery, DoesNothingForAClosedResultAndRefusesAResultWithoutKey) {
    TTempDatabase database(kFixture);
    TDBEngine& engine = database.Engine();
    auto closed = engine.OpenQuery("select id, f1 from t1");
    closed->FieldByName("f1").SetValue("x");
    closed->Close();
    engine.ApplyQuery(*closed);

    auto keyless = engine.OpenQuery("select f1 from t1 where id = 1");
    keyless->FieldByName("f1").SetValue("y");
    EXPECT_THROW(engine.ApplyQuery(*keyless), EDatabaseError);
    EXPECT_EQ(Rows(engine, "select f1 from t1 where id = 1"),
              (std::vector<std::vector<std::string>>{{"one"}}));
}

// The delete from t2 is left uncommitted in the shared transaction. When the duplicate id makes
// the insert fail, ApplyQuery rolls back the whole transaction, so t2 has its row again and no
// transaction stays open.
TEST(ApplyQuery, FailureRollsBackEverythingPending) {
    TTempDatabase database(kFixture);
    TDBEngine& engine = database.Engine();
    engine.ExecuteStatement("delete from t2");
    auto query = engine.OpenQuery("select id, f1 from t1 order by id");
    query->Append();
    query->FieldByName("id").SetValue(1);  // duplicate key
    EXPECT_THROW(engine.ApplyQuery(*query), EDatabaseError);
    EXPECT_FALSE(engine.InTransaction());
    EXPECT_EQ(Rows(engine, "select count(*) from t2"),
              (std::vector<std::vector<std::string>>{{"1"}}));
}

}  // namespace
}  // namespace db
