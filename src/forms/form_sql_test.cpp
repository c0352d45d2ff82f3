/*
 * Checks the generated names and SELECT texts string for string, then runs the same statements on
 * a temporary database whose tables follow the t<form>/f<field> naming. kOrdersForm holds a field
 * of every kind, inside and outside a group, plus lookups and object fields with and without
 * joins. Its expected text therefore shows the column order GetFields gives and the alias
 * positions that follow from it.
 */
#include "forms/form_sql.h"

#include <gtest/gtest.h>

#include "db/testing/temp_database.h"
#include "forms/lfm_parser.h"

namespace forms {
namespace {

// The parse result is checked here with EXPECT_NE, so a definition that yields no form is reported
// in the test that uses it.
std::unique_ptr<TovForm> Parse(std::string_view text) {
    auto form = TLfmParser().Parse(text);
    EXPECT_NE(form, nullptr);
    return form;
}

TEST(FormSql, Names) {
    EXPECT_EQ(TableName(12), "t12");
    EXPECT_EQ(ColumnName(5), "f5");
    EXPECT_EQ(LookupColumnName(5), "f5l");
    EXPECT_EQ(KeyGeneratorName(12), "gen_t12");
    EXPECT_EQ(CounterGeneratorName(5), "gen_f5");
    EXPECT_EQ(LookupAlias(7, 1), "t7_1");
}

// Form 3: edit 5, lookup 6 on form 7 showing field 8, object field 9 showing field 10 of it.
constexpr std::string_view kExampleForm = R"(object F: TovForm
  Id = 3
  object e: TovEdit Id = 5 end
  object l: TovLookupComboBox Id = 6 SourceTId = 7 SourceFId = 8 end
  object o: TovObjectField Id = 9 ObjId = 6 FieldId = 10 end
end)";

// (20, 20) adds "first 20 skip 20", and (0, 0) adds nothing. With (5, 0), paging still applies
// because skip is nonzero. Lookup 6 comes after edit 5 at position 1, hence the alias t7_1.
TEST(FormSql, SelectsLookupsThroughJoinsAndPages) {
    const auto form = Parse(kExampleForm);
    EXPECT_EQ(FormSelectSql(*form, 20, 20),
              "select first 20 skip 20 t3.id,t3.f5,t3.f6,t7_1.f8 as f6l,t7_1.f10 as f9 from t3 "
              "left join t7 t7_1 on t3.f6=t7_1.id");
    EXPECT_EQ(FormSelectSql(*form, 0, 0),
              "select t3.id,t3.f5,t3.f6,t7_1.f8 as f6l,t7_1.f10 as f9 from t3 "
              "left join t7 t7_1 on t3.f6=t7_1.id");
    EXPECT_EQ(FormSelectSql(*form, 5, 0).substr(0, 22), "select first 0 skip 5 ");
}

// Every field kind, a lookup without a source, object fields without a joined lookup, a
// second lookup on the same form (its own alias), fields inside a group.
constexpr std::string_view kOrdersForm = R"(object F: TovForm
  Id = 3
  object e: TovEdit Id = 5 end
  object l: TovLookupComboBox Id = 6 SourceTId = 7 SourceFId = 8 end
  object o: TovObjectField Id = 9 ObjId = 6 FieldId = 10 end
  object g: TovGroupBox
    object c: TovCalcEdit Id = 11 end
    object d: TovDateEdit Id = 12 end
  end
  object t: TovTimeEdit Id = 13 end
  object m: TovMemo Id = 14 end
  object x: TovCheckBox Id = 15 end
  object cb: TovComboBox Id = 16 end
  object i: TovDBImage Id = 17 end
  object fl: TovFile Id = 18 end
  object n: TovCounter Id = 19 end
  object nl: TovLookupComboBox Id = 20 SourceTId = 7 end
  object o2: TovObjectField Id = 21 ObjId = 20 FieldId = 8 end
  object o3: TovObjectField Id = 22 ObjId = 0 FieldId = 8 end
  object l2: TovLookupComboBox Id = 23 SourceTId = 7 SourceFId = 10 end
  object lbl: TovLabel Caption = 'not a field'
  end
  object grid: TovGrid Id = 0 end
end)";

// PId 3 makes the select add t4.pid after id.
constexpr std::string_view kChildForm = R"(object C: TovForm
  Id = 4
  PId = 3
  object e: TovEdit Id = 30 end
end)";

// t3 has a column for every field that stores a value, plus the src, dest, thumb and d companions
// of the image and file fields. Record 1 points f6 at Globex (id 2) and f23 at Acme (id 1). Record
// 2 has a null f6, and record 3 points f6 at Acme.
constexpr const char* kFixture = R"(
create table t7 (id integer not null primary key, f8 varchar(100), f10 varchar(100));
create table t3 (id integer not null primary key, f5 varchar(100), f6 integer,
  f11 double precision, f12 date, f13 time, f14 blob sub_type text, f15 integer,
  f16 varchar(100), f17 blob, f17src varchar(1000), f17dest varchar(1000), f17thumb blob,
  f18 blob, f18src varchar(1000), f18dest varchar(1000), f18d varchar(255), f19 integer,
  f20 integer, f23 integer);
create table t4 (id integer not null primary key, pid integer, f30 varchar(100));
insert into t7 (id, f8, f10) values (1, 'Acme', '555-01');
insert into t7 (id, f8, f10) values (2, 'Globex', '555-02');
insert into t3 (id, f5, f6, f11, f20, f23) values (1, 'first', 2, 1.5, 1, 1);
insert into t3 (id, f5, f6) values (2, 'second', null);
insert into t3 (id, f5, f6) values (3, 'third', 1);
insert into t4 (id, pid, f30) values (1, 3, 'child');
)";

// Positions count fields only, group children included, and skip the group, label and grid. That
// puts lookup 23 at position 15, hence t7_15. Lookup 20 has no SourceFId, so f20l and its object
// field f21 are null, and f22 is null because its ObjId is 0.
TEST(FormSql, SelectsEveryFieldKind) {
    const auto form = Parse(kOrdersForm);
    EXPECT_EQ(FormSelectSql(*form, 0, 0),
              "select t3.id,t3.f5,t3.f6,t7_1.f8 as f6l,t7_1.f10 as f9,t3.f11,t3.f12,t3.f13,t3.f14,"
              "t3.f15,t3.f16,t3.f17,t3.f17src,t3.f17dest,t3.f17thumb,t3.f18,t3.f18src,"
              "t3.f18dest,t3.f18d,t3.f19,t3.f20,null as f20l,null as f21,null as f22,t3.f23,"
              "t7_15.f10 as f23l from t3 left join t7 t7_1 on t3.f6=t7_1.id "
              "left join t7 t7_15 on t3.f23=t7_15.id");
    EXPECT_EQ(FormSelectSql(*Parse(kChildForm), 0, 0), "select t4.id,t4.pid,t4.f30 from t4");
    // A record list leaves out only the pictures and documents themselves.
    EXPECT_EQ(FormListSelectSql(*form, 20, 20),
              "select first 20 skip 20 t3.id,t3.f5,t3.f6,t7_1.f8 as f6l,t7_1.f10 as f9,t3.f11,"
              "t3.f12,t3.f13,t3.f14,t3.f15,t3.f16,null as f17,t3.f17src,t3.f17dest,t3.f17thumb,"
              "null as f18,t3.f18src,t3.f18dest,t3.f18d,t3.f19,t3.f20,null as f20l,null as f21,"
              "null as f22,t3.f23,t7_15.f10 as f23l from t3 left join t7 t7_1 on t3.f6=t7_1.id "
              "left join t7 t7_15 on t3.f23=t7_15.id");
}

// In record 1, f6 = 2 gives f6l "Globex" and f9 "555-02" from the same t7 row, while f23 = 1 gives
// "555-01". The list select with first 1 returns record 1 with f17 null. Skip 1 first 1, ordered
// by id, returns id 2. The child select can filter on pid because its column list includes it.
TEST(FormSql, StatementsRunOnARealDatabase) {
    db::testing::TTempDatabase database(kFixture);
    db::TDBEngine& engine = database.Engine();
    const auto form = Parse(kOrdersForm);

    auto rows = engine.OpenQuery(FormSelectSql(*form, 0, 0) + " order by t3.id");
    ASSERT_EQ(rows->RecordCount(), 3);
    EXPECT_EQ(rows->FieldByName("f6l").AsString(), "Globex");
    EXPECT_EQ(rows->FieldByName("f9").AsString(), "555-02");
    EXPECT_TRUE(rows->FieldByName("f21").IsNull());  // its lookup has no source field
    EXPECT_TRUE(rows->FieldByName("f20l").IsNull());
    EXPECT_EQ(rows->FieldByName("f23l").AsString(), "555-01");
    rows->Next();
    EXPECT_TRUE(rows->FieldByName("f6l").IsNull());  // no lookup value: left join keeps the row
    EXPECT_TRUE(rows->FieldByName("f9").IsNull());

    rows = engine.OpenQuery(FormListSelectSql(*form, 0, 1) + " order by t3.id");
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_TRUE(rows->FieldByName("f17").IsNull());
    EXPECT_EQ(rows->FieldByName("f6l").AsString(), "Globex");

    rows = engine.OpenQuery(FormSelectSql(*form, 1, 1) + " order by t3.id");
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->FieldByName("id").AsInteger(), 2);

    rows = engine.OpenQuery(FormSelectSql(*Parse(kExampleForm), 0, 0) + " where t3.id=3");
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->FieldByName("f6l").AsString(), "Acme");

    rows = engine.OpenQuery(FormSelectSql(*Parse(kChildForm), 0, 0) + " where pid=3");
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->FieldByName("f30").AsString(), "child");
}

}  // namespace
}  // namespace forms
