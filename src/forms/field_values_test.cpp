/*
 * Checks the field value helpers against two locales that differ in date order, time precision and
 * decimal separator, so each expected text shows which locale setting produced it. Table-driven
 * cases build a new component for each row through a maker. The fixture builds two forms in a form
 * manager beside a temporary database whose tables follow the t<form>/f<field> naming. It then
 * checks that SetFormDisplayFormats followed by FieldText gives each result column the format of
 * the field it shows.
 */
#include "forms/field_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "db/db_engine.h"
#include "db/query.h"
#include "db/testing/temp_database.h"
#include "forms/form_manager.h"
#include "support/locale_format.h"

namespace forms {
namespace {

// Day-first dates, seconds in the long time and a comma separator. kIso differs in all three, and
// its long time is hours and minutes only.
const support::TLocale kRussian{"dd.mm.yyyy", "hh:nn:ss", ','};
const support::TLocale kIso{"yyyy-mm-dd", "hh:nn", '.'};

using TMaker = std::function<std::unique_ptr<TovComponent>()>;
// Each call of the returned maker gives a new component, so no row sees state left by another.
template <class T>
TMaker Make() {
    return [] { return std::make_unique<T>(); };
}

// A lookup combo box gets the text kind like a plain combo box. Object fields, images, files and
// labels all give kind 0 and are not quoted.
TEST(FieldKind, ByClassWithDerivedClassesMatching) {
    const std::tuple<const char*, TMaker, int, bool> cases[] = {
        // class, maker, kind, quoted
        {"Edit", Make<TovEdit>(), kFieldKindText, true},
        {"Memo", Make<TovMemo>(), kFieldKindText, true},
        {"ComboBox", Make<TovComboBox>(), kFieldKindText, true},
        {"LookupComboBox", Make<TovLookupComboBox>(), kFieldKindText, true},
        {"CalcEdit", Make<TovCalcEdit>(), kFieldKindNumber, false},
        {"DateEdit", Make<TovDateEdit>(), kFieldKindDate, true},
        {"TimeEdit", Make<TovTimeEdit>(), kFieldKindTime, true},
        {"Counter", Make<TovCounter>(), kFieldKindCounter, false},
        {"CheckBox", Make<TovCheckBox>(), kFieldKindCheckBox, false},
        {"ObjectField", Make<TovObjectField>(), kFieldKindNone, false},
        {"DBImage", Make<TovDBImage>(), kFieldKindNone, false},
        {"File", Make<TovFile>(), kFieldKindNone, false},
        {"Label", Make<TovLabel>(), kFieldKindNone, false},
    };
    for (const auto& [name, make, kind, quoted] : cases) {
        SCOPED_TRACE(name);
        const auto component = make();
        EXPECT_EQ(FieldKind(*component), kind);
        EXPECT_EQ(IsQuotedKind(*component), quoted);
    }
}

// A refused value is left exactly as typed, e.g. "3,5" stays "3,5". An accepted calc edit is
// rewritten: "3.50" becomes "3.5" and "1e3" becomes "1000". The Russian date "1.2.16" is widened
// to "01.02.2016". A time edit stores the locale's long time, so the ISO "9:05:30" loses its
// seconds as "09:05". Lookups refuse "4.2" and "1 or 1=1". Counters refuse a leading "+" and a
// twenty-digit number.
TEST(CheckFieldValue, AcceptsAndNormalisesByKind) {
    const std::tuple<TMaker, const support::TLocale*, std::string, bool, std::string> cases[] = {
        // maker, locale, typed, accepted, stored
        {Make<TovCalcEdit>(), &kRussian, "3.50", true, "3.5"},
        {Make<TovCalcEdit>(), &kRussian, "3,5", false, "3,5"},  // "." whatever the locale
        {Make<TovCalcEdit>(), &kIso, "-0.10", true, "-0.1"},
        {Make<TovCalcEdit>(), &kIso, "1e3", true, "1000"},
        {Make<TovCalcEdit>(), &kIso, "", false, ""},
        {Make<TovCalcEdit>(), &kIso, "1,000.5", false, "1,000.5"},
        {Make<TovLookupComboBox>(), &kIso, "42", true, "42"},
        {Make<TovLookupComboBox>(), &kIso, "-7", true, "-7"},
        {Make<TovLookupComboBox>(), &kIso, "4.2", false, "4.2"},
        {Make<TovLookupComboBox>(), &kIso, "1 or 1=1", false, "1 or 1=1"},
        {Make<TovLookupComboBox>(), &kIso, "", false, ""},
        {Make<TovCounter>(), &kIso, "+5", false, "+5"},
        {Make<TovCounter>(), &kIso, "99999999999999999999", false, "99999999999999999999"},
        {Make<TovCheckBox>(), &kIso, "1", true, "1"},
        {Make<TovCheckBox>(), &kIso, "true", false, "true"},
        {Make<TovDateEdit>(), &kRussian, "1.2.16", true, "01.02.2016"},
        {Make<TovDateEdit>(), &kRussian, "2016-02-01", false, "2016-02-01"},
        {Make<TovDateEdit>(), &kIso, "2016-2-1", true, "2016-02-01"},
        {Make<TovDateEdit>(), &kIso, "30.02.2016", false, "30.02.2016"},
        {Make<TovTimeEdit>(), &kRussian, "9:5", true, "09:05:00"},
        {Make<TovTimeEdit>(), &kIso, "9:05:30", true, "09:05"},  // the long time format
        {Make<TovTimeEdit>(), &kIso, "25:00", false, "25:00"},
        {Make<TovComboBox>(), &kIso, "any 'text'", true, "any 'text'"},
        {Make<TovEdit>(), &kIso, "", true, ""},
        {Make<TovMemo>(), &kIso, "x\ny", true, "x\ny"},
    };
    for (const auto& [make, locale, typed, accepted, stored] : cases) {
        SCOPED_TRACE(typed);
        // The cases are const and CheckFieldValue rewrites its argument in place, so it gets a
        // copy.
        std::string value = typed;
        EXPECT_EQ(CheckFieldValue(*make(), value, *locale), accepted);
        EXPECT_EQ(value, stored);
    }
}

// The DateTime holding only the date has no time part and is written without one. moment adds
// 13:30:05 to it and shows the long time: "13:30:05" in the Russian locale and "13:30" in the ISO
// one.
TEST(ValueToText, WritesEveryKindInBothLocales) {
    const double moment = *support::EncodeDate(2016, 2, 1) + *support::EncodeTime(13, 30, 5);
    const std::tuple<db::TValue, std::string_view, std::string_view> cases[] = {
        {db::TValue(), "", ""},
        {db::TValue::Null(), "", ""},
        {db::TValue(true), "1", "1"},
        {db::TValue(int64_t{-12}), "-12", "-12"},
        {db::TValue(2.5), "2,5", "2.5"},
        {db::TValue("текст"), "текст", "текст"},
        {db::TValue(db::TDateTime{*support::EncodeDate(2016, 2, 1)}), "01.02.2016", "2016-02-01"},
        {db::TValue(db::TDateTime{moment}), "01.02.2016 13:30:05", "2016-02-01 13:30"},
    };
    for (const auto& [value, russian, iso] : cases) {
        SCOPED_TRACE(iso);
        EXPECT_EQ(ValueToText(value, kRussian), russian);
        EXPECT_EQ(ValueToText(value, kIso), iso);
    }
}

// Adds a field of type T with the given id and FieldName "Field<id>" and returns it with its own
// type. The parent takes the unique_ptr, so the pointer lives as long as the form.
template <class T>
T* AddField(TovContainer& parent, int id) {
    auto field = std::make_unique<T>();
    field->Id = id;
    field->FieldName = "Field" + std::to_string(id);
    return static_cast<T*>(parent.AddChild(std::move(field)));
}

// Form 1 holds number, time and date fields and object fields showing fields of form 2
// through its lookup f5; form 2 has a number field (precision 3) and a time field.
class FormDisplayFormatsTest : public ::testing::Test {
protected:
    // Row 1 fills every column, and its f5 = 7 points at t2's only row. Row 2 has only an id, so
    // every other column is Null and the left join finds nothing.
    FormDisplayFormatsTest()
        : database_(R"(
            create table t2 (id integer not null primary key, f21 double precision,
                             f22 time);
            create table t1 (id integer not null primary key, f1 double precision, f2 time,
                             f3 date, f4 timestamp, f5 integer, f9 numeric(10, 2));
            insert into t2 (id, f21, f22) values (7, 1.5, '08:15:00');
            insert into t1 (id, f1, f2, f3, f4, f5, f9)
                values (1, 2.5, '13:45:10', '2016-02-01', '2016-02-01 10:00:00', 7, 3.25);
            insert into t1 (id) values (2);
        )") {
        // The lookup's SourceTId = 2 names this form. Its precision 3 shows 1.5 as "1,500".
        TovForm& source = *manager_.Forms.Add(std::make_unique<TovForm>());
        source.Id = 2;
        AddField<TovCalcEdit>(source, 21)->Precission = 3;
        AddField<TovTimeEdit>(source, 22)->TimeFormat = kTimeFormatHHMM;

        form_ = manager_.Forms.Add(std::make_unique<TovForm>());
        form_->Id = 1;
        // Precision 2 shows 2.5 as "2,50". The hours-only time format shows 13:45:10 as "13".
        AddField<TovCalcEdit>(*form_, 1)->Precission = 2;
        AddField<TovTimeEdit>(*form_, 2)->TimeFormat = kTimeFormatHH;
        AddField<TovDateEdit>(*form_, 3);
        auto* group = static_cast<TovGroup*>(form_->AddChild(std::make_unique<TovGroup>()));
        AddField<TovLookupComboBox>(*group, 5)->SourceTId = 2;
        // No precision is set, so the numeric(10,2) value 3.25 comes out as "3".
        AddField<TovCalcEdit>(*group, 9);
    }

    // An object field on form 1 that shows field field_id of the record picked by the lookup with
    // Id object_id.
    TovObjectField* AddObjectField(int id, int object_id, int field_id) {
        auto* object = AddField<TovObjectField>(*form_, id);
        object->ObjId = object_id;
        object->FieldId = field_id;
        return object;
    }

    std::unique_ptr<db::TQuery> Select(const std::string& rest) {
        return database_.Engine().OpenQuery("select " + rest);
    }

    db::testing::TTempDatabase database_;
    TFormManager manager_;
    TovForm* form_ = nullptr;
};

// Object fields 6 and 8 take the formats of source fields 21 and 22. Field 10 names lookup 99,
// which form 1 lacks, and field 12 has ObjId 0, so both keep the plain "1,5". f3 has a date field
// with no format and f4 has no field at all, so both come out as ValueToText would write them.
TEST_F(FormDisplayFormatsTest, FieldTextUsesTheFormatsOfTheFieldsShown) {
    AddObjectField(6, 5, 21);    // shows the source's number field
    AddObjectField(8, 5, 22);    // shows the source's time field
    AddObjectField(10, 99, 21);  // its lookup is missing: passed over
    AddObjectField(12, 0, 21);   // no lookup given: it is its own field, no format
    const auto result = Select(
        "t1.f1, t1.f2, t1.f3, t1.f4, t1.f5, t1.f9, t2.f21 as f6, t2.f22 as f8, t2.f21 as f10, "
        "t2.f21 as f12 from t1 left join t2 on t2.id = t1.f5 order by t1.id");
    SetFormDisplayFormats(manager_, *form_, *result);

    const std::tuple<std::string, std::string_view, std::string_view> cases[] = {
        // column, text in the Russian locale, text in the ISO one
        {"f1", "2,50", "2.50"},
        {"f2", "13", "13"},
        {"f3", "01.02.2016", "2016-02-01"},
        {"f4", "01.02.2016 10:00:00", "2016-02-01 10:00"},
        {"f5", "7", "7"},
        {"f9", "3", "3"},  // numeric(10,2) through a calc edit without decimals
        {"f6", "1,500", "1.500"},
        {"f8", "08:15", "08:15"},
        {"f10", "1,5", "1.5"},
        {"f12", "1,5", "1.5"},
    };
    result->First();
    for (const auto& [name, russian, iso] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FieldText(result->FieldByName(name), kRussian), russian);
        EXPECT_EQ(FieldText(result->FieldByName(name), kIso), iso);
    }
    result->Next();  // the row of Nulls
    for (const auto& [name, russian, iso] : cases) {
        EXPECT_EQ(FieldText(result->FieldByName(name), kRussian), "") << name;
    }
}

// Lookup 13 names form 404, which the manager does not hold. Object field 6 through it gets no
// format, while f1 still gets "0.00" from its precision 2. The call still needs the column f6: the
// narrow result lacks it, and the call throws.
TEST_F(FormDisplayFormatsTest, LookupWithoutSourceFormIsPassedOver) {
    AddField<TovLookupComboBox>(*form_, 13)->SourceTId = 404;
    AddObjectField(6, 13, 21);
    const auto result = Select("t1.f1, t1.f2, t1.f9, 2.25e0 as f6 from t1");
    const auto narrow = Select("t1.f1, t1.f2, t1.f9 from t1");  // lacks f6
    SetFormDisplayFormats(manager_, *form_, *result);
    EXPECT_EQ(result->FieldByName("f6").DisplayFormat, "");
    EXPECT_EQ(result->FieldByName("f1").DisplayFormat, "0.00");
    EXPECT_THROW(SetFormDisplayFormats(manager_, *form_, *narrow), db::EDatabaseError);
}

}  // namespace
}  // namespace forms
