/*
 * Checks the function table and the function bodies by evaluating expression text and comparing
 * the printed result, a type name followed by the value, with the expected string. Most cases use
 * a default TExpressionBuilder with no session, engine or clock override, so functions that need
 * forms or a session are checked through their error messages. Tests that need more set
 * builder.Session or builder.Now themselves. Tests that change the process-wide locale or language
 * save the old value and restore it at the end. Because they use EXPECT rather than ASSERT, the
 * restore runs even when a case fails.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "db/date_time.h"
#include "expr/function_table.h"
#include "expr/test_helpers.h"
#include "host/session.h"
#include "support/locale.h"
#include "support/settings.h"
#include "users/user_manager.h"

namespace expr {
namespace {

using testing::ErrorOf;
using testing::Eval;
using testing::Show;

using TCase = std::pair<std::string_view, std::string_view>;

// Traces each case by its expression text, so a failure names it. All cases share the one builder,
// so variables set by one case are seen by the next, which the session test relies on.
void ExpectAll(std::span<const TCase> cases, TExpressionBuilder& builder) {
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Show(Eval(builder, text)), expected);
    }
}

// A fresh builder with no session, engine or clock, so each call starts with no state.
void ExpectAll(std::span<const TCase> cases) {
    TExpressionBuilder builder;
    ExpectAll(cases, builder);
}

TEST(FunctionTable, HoldsEveryFunctionInItsOrder) {
    const auto table = FunctionTable();
    // Pins the table size and several indexes, so adding or reordering a function changes these
    // numbers.
    ASSERT_EQ(table.size(), 88u);
    EXPECT_EQ(table[0].Name, "COUNT");
    EXPECT_EQ(table[17].Name, "TIME");
    EXPECT_EQ(table[17].Result, 'd');
    EXPECT_EQ(table[53].Signature, "dtdt");
    EXPECT_EQ(table[87].Name, "VAREXISTS");
    // Lookup ignores case: "date" finds entry 16 and "RepLaceAll" finds 6. An unknown name gives
    // -1.
    EXPECT_EQ(FindFunction("date"), 16);
    EXPECT_EQ(FindFunction("RepLaceAll"), 6);
    EXPECT_EQ(FindFunction("NOSUCH"), -1);
    for (const TFunctionInfo& info : table) {
        SCOPED_TRACE(info.Name);
        // &info - table.data() is this entry's index. FindFunction must return it for every name,
        // which fails if two entries share a name.
        EXPECT_EQ(FindFunction(info.Name), &info - table.data());  // names are unique
        EXPECT_NE(info.Body, nullptr);
    }
}

// Lengths and cuts count characters, not bytes: LENGTH('Привет') is 6 although UTF-8 stores it in
// 12 bytes. CUT positions start at 1, and a start of 0 behaves like 1.
TEST(TextFunctions, Evaluate) {
    const TCase cases[] = {
        {"LENGTH('Привет')", "Integer 6"},
        {"CUT('Привет', 2, 3)", "String рив"},
        {"CUT('abc', 2, 5)", "String bc"},  // count past the end: the rest of the text
        {"CUT('abc', 4, 1)", "String "},
        {"CUT('abc', 0, 2)", "String ab"},
        {"FIND('в', 'Привет', 1)", "Integer 4"},
        {"FIND('x', 'abc', 1)", "Integer 0"},
        {"FIND('a', 'abcabc', 2)", "Integer 4"},
        {"FIND('т', 'Привет', 7)", "Integer 0"},
        {"REPLACE('a-b-c', '-', '+')", "String a+b-c"},
        {"REPLACEALL('a-b-c', '-', '+')", "String a+b+c"},
        {"REPLACEALL('aaa', 'a', 'aa')", "String aaaaaa"},  // replaced text is not rescanned
        {"REPLACEALL('abc', '', 'x')", "String abc"},
        {"REPLACE('aBc', 'b', 'x')", "String aBc"},  // case-sensitive
        {"UPPER('straße ёж')", "String STRASSE ЁЖ"},
        {"LOWER('ÄÖÜ ИВАН')", "String äöü иван"},
        {"FUPPER('иВАН')", "String Иван"},
        {"FUPPER('')", "String "},
        {"TRIM('  a b \t')", "String a b"},
        {"INDEXOF(1, 'a;b;c')", "String b"},
        {"INDEXOF(3, 'a;b;c')", "String "},
        {"INDEXOF(1, 'a;;c')", "String "},
        {"INDEXOF(2, 'a;;c')", "String c"},
        {"INDEXOF(-1, 'a;b')", "String "},
        {"CSTR(NULL)", "String "},
        {"CSTR(1.5)", "String 1.5"},
        {"CSTR(1 = 1)", "String True"},
        {"ZEROS(42, 5)", "String 00042"},
        {"ZEROS(-5, 4)", "String 00-5"},
        {"ZEROS(12345, 3)", "String 12345"},
        {"ZEROS(7.9, 3)", "String 007"},
    };
    ExpectAll(cases);
}

TEST(NumberFunctions, Evaluate) {
    const TCase cases[] = {
        {"ROUND(2.5, 0)", "Float 2"},  // ties to even
        {"ROUND(3.5, 0)", "Float 4"},
        {"ROUND(1234, -2)", "Float 1200"},
        {"ROUND(1.25, 1)", "Float 1.2"},
        {"ROUND(-2.5, 0)", "Float -2"},
        {"ROUNDTO(3.14159, 2)", "String 3.14"},
        {"ROUNDTO(7, 0)", "String 7"},
        {"ROUNDTO(2.4, -1)", "String 2"},
        {"TRUNC(-2.7)", "Integer -2"},
        {"TRUNC(2.7)", "Integer 2"},
        {"FRAC(2.75, 2)", "Integer 75"},
        {"FRAC(-1.25, 1)", "Integer -2"},
        {"FRAC(2.75, 0)", "Integer 0"},
        {"FRAC(3, 5)", "Integer 0"},
        {"POWER(2, 10)", "Float 1024"},
        {"POWER(2, -2)", "Float 0.25"},
        {"POWER(0, 3)", "Float 0"},
        {"POWER(0, 0)", "Float 1"},
        {"POWER(-2, 3)", "Float -8"},
        {"POWER(4, 0.5)", "Float 2"},
        {"CNUM('12.5')", "Float 12.5"},
        {"CNUM(' -3 ')", "Float -3"},
    };
    ExpectAll(cases);
}

// Switches the current locale to a comma decimal separator. ROUNDTO, CNUM and CSTR follow it,
// while literals in the expression still use ".".
TEST(NumberFunctions, UseTheLocaleDecimalSeparator) {
    const support::TLocale saved = support::CurrentLocale();
    support::TLocale comma = saved;
    comma.DecimalSeparator = ',';
    support::SetCurrentLocale(comma);
    const TCase cases[] = {
        {"ROUNDTO(3.14159, 2)", "String 3,14"},
        {"CNUM('2,5') * 2", "Float 5"},
        {"CSTR(0.5)", "String 0,5"},
        {"1.5 + 1", "Float 2,5"},  // literals always use "."
    };
    ExpectAll(cases);
    // Under the comma locale, CNUM rejects '2.5' rather than reading the dot.
    EXPECT_EQ(ErrorOf("CNUM('2.5')"), "CNUM -> '2.5' is not a valid number");
    support::SetCurrentLocale(saved);
}

// The day count of a date as a double, used to build clock values for builder.Now.
double Days(int year, int month, int day) {
    return db::EncodeDate(year, month, day).Days;
}

// DAYSBETWEEN counts whole days and is never negative. 01.01 00:00 to 02.01 12:00 is 1.5 days and
// gives 1. ADDMONTH and ADDYEAR clamp to the last day of the target month.
TEST(DateFunctions, Evaluate) {
    const TCase cases[] = {
        {"MONTHSBETWEEN(CDATE('01.01.2016'), CDATE('31.01.2016'))", "Integer 0"},
        {"MONTHSBETWEEN(CDATE('01.03.2016'), CDATE('01.01.2016'))", "Integer 1"},
        {"YEARSBETWEEN(CDATE('10.05.2000'), CDATE('09.05.2016'))", "Integer 15"},
        {"DAYSBETWEEN(CDATE('01.01.2016 00:00:00'), CDATE('02.01.2016 12:00:00'))", "Integer 1"},
        {"DAYSBETWEEN(CDATE('05.01.2016'), CDATE('01.01.2016'))", "Integer 4"},  // never negative
        {"ADDMONTH(CDATE('31.01.2016'), 1)", "DateTime 29.02.2016"},
        {"ADDMONTH(CDATE('31.01.2015'), 1)", "DateTime 28.02.2015"},
        {"ADDMONTH(CDATE('15.01.2016'), -2)", "DateTime 15.11.2015"},
        {"ADDMONTH(CDATE('31.01.2016 10:30:00'), 1)", "DateTime 29.02.2016 10:30:00"},
        {"ADDYEAR(CDATE('29.02.2016'), 1)", "DateTime 28.02.2017"},
        {"ADDDAY(CDATE('31.12.2016'), 1)", "DateTime 01.01.2017"},
        {"ADDWEEK(CDATE('01.01.2016'), -1)", "DateTime 25.12.2015"},
        {"WEEKOF(CDATE('01.01.2016'))", "Integer 53"},
        {"WEEKOF(CDATE('04.01.2016'))", "Integer 1"},
        {"WEEKOF(CDATE('31.12.2018'))", "Integer 1"},
        {"DAYOFWEEK(CDATE('01.01.2016'))", "Integer 5"},
        {"DAYOFWEEK(CDATE('03.01.2016'))", "Integer 7"},
        {"DAYOF(CDATE('05.03.2016')) + MONTHOF(CDATE('05.03.2016'))", "Integer 8"},
        {"YEAROF(CDATE('05.03.2016'))", "Integer 2016"},
        {"WEEKDAY(CDATE('01.01.2016'))", "String Friday"},
        {"WEEKDAYBRIEF(CDATE('03.01.2016'))", "String Sun"},
        {"MONTH(CDATE('01.12.2016'))", "String December"},
        {"MONTHBRIEF(CDATE('01.05.2016'))", "String May"},
        {"HOUROF(CTIME('13:45:30'))", "Integer 13"},
        {"MINUTEOF(CTIME('13:45:30'))", "Integer 45"},
        {"SECONDOF(CTIME('13:45:30'))", "Integer 30"},
        {"HOURSBETWEEN(CDATE('01.01.2016'), CTIME('10:00'), CDATE('01.01.2016'), CTIME('15:00'))",
         "Integer 5"},
        {"MINUTESBETWEEN(CDATE('01.01.2016'), CTIME('23:30'), CDATE('02.01.2016'), CTIME('00:15'))",
         "Integer 45"},
        {"SECONDSBETWEEN(CDATE('01.01.2016'), CTIME('00:00:10'), CDATE('01.01.2016'), "
         "CTIME('00:00:00'))",
         "Integer 10"},
        {"CDATE('05.03.2016') = CDATE('5.3.2016')", "Boolean True"},
        {"CDATE('05.03.2016') < CDATE('06.03.2016')", "Boolean True"},
    };
    ExpectAll(cases);
}

TEST(DateFunctions, TodayAndNowComeFromTheClock) {
    TExpressionBuilder builder;
    // Now returns 5 March 2016 plus 0.75 of a day, which is 18:00. DATE drops the fraction, and
    // TIME keeps only it, printed on the zero date 30.12.1899.
    builder.Now = [] { return Days(2016, 3, 5) + 0.75; };
    const TCase cases[] = {
        {"DATE", "DateTime 05.03.2016"},
        {"Date()", "DateTime 05.03.2016"},
        {"date", "DateTime 05.03.2016"},
        {"CSTR(TIME)", "String 30.12.1899 18:00:00"},
        {"HOURSBETWEEN(DATE, CTIME('06:00'), DATE, CTIME('18:00'))", "Integer 12"},
    };
    ExpectAll(cases, builder);

    // A default builder reads the real clock. The test checks only that today's value is after
    // 2024 and is a whole number of days.
    TExpressionBuilder system_clock;
    const double today = Eval(system_clock, "DATE").AsDateTime().Days;
    EXPECT_GT(today, Days(2024, 1, 1));
    EXPECT_EQ(today, std::trunc(today));
}

// The Null rule makes most functions return Null when any argument is Null. NZ, IFZ and IFE
// instead substitute their second argument.
TEST(ChoiceFunctions, Evaluate) {
    const TCase cases[] = {
        {"IIF(1 = 1, 'a', 1 / 0)", "String a"},  // the branch not taken is not evaluated
        {"IIF(1 = 2, 1 / 0, 'b')", "String b"},
        {"IIF(NZ(NULL, 1), 'a', 'b')", "Null"},  // neither Boolean nor Null
        {"NZ(NULL, 0)", "Float 0"},
        {"NZ(5, 0)", "Float 5"},
        {"IFZ(0, 'zero')", "String zero"},
        {"IFZ(2, 'zero')", "Float 2"},
        {"IFE('', 'none')", "String none"},
        {"IFE('x', 'none')", "String x"},
        {"NULL", "Null"},
        {"MAXV(3, 7, 5)", "Float 7"},
        {"MINV('b', 'a')", "String a"},
        {"MAXV()", "Null"},
        {"MINV(3)", "Float 3"},
        {"BLOCK()", "Null"},
        {"BLOCK(1, 'two')", "String two"},
        {"LENGTH(NULL)", "Null"},  // the Null rule
        {"CUT(NULL, 1, 2)", "Null"},
        {"MAXV(1, NULL)", "Null"},
        {"LENGTH(CUT('abc', NULL, 1))", "Null"},
    };
    ExpectAll(cases);
}

// Each message lists the enclosing calls as they were written, case kept ("upper -> Cut -> CNUM"),
// and ends with the innermost error.
TEST(FunctionErrors, StackTheNamesOfNestedCalls) {
    const TCase cases[] = {
        {"IIF(NULL, 1, 2)", "IIF -> Could not convert Null into Boolean"},
        {"UPPER(CSTR(1 / 0))", "UPPER -> CSTR -> Division by zero"},
        {"upper(Cut('abc', CNUM('x'), 1))", "upper -> Cut -> CNUM -> 'x' is not a valid number"},
        {"CDATE('31.02.2016')", "CDATE -> '31.02.2016' is not a valid date"},
        {"CTIME('25:00')", "CTIME -> '25:00' is not a valid time"},
        {"POWER(-8, 0.5)", "POWER -> Invalid argument"},
        {"TRUNC(POWER(10, 300))", "TRUNC -> Value out of range: 1E300"},
        {"ADDDAY(DATE, 999999999999)", "ADDDAY -> Value out of range: 999999999999"},
        {"ZEROS(1, 100000000)", "ZEROS -> Value out of range: 100000000"},
        {"COUNT('Items')", "COUNT -> In this expression forms is not available"},
        {"DBGET('Orders', 'Total', '')", "DBGET -> Form [Orders] not found"},
        {"ADDHOUR(DATE, CTIME('1:00'), 1, '')",
         "ADDHOUR -> In this expression forms is not available"},
        {"GETVAR('x')", "GETVAR -> Variable x not found"},
        {"SETVAR('x', 1)", "SETVAR -> In this expression variables are not available"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ErrorOf(text), expected);
    }
}

// One session serves all cases, so later cases see earlier variables. BLOCK stores 2 in total,
// multiplies it by 3, and reads back 6.
TEST(SessionFunctions, ReadAndWriteVariables) {
    host::TSession session;
    TExpressionBuilder builder;
    builder.Session = &session;
    const TCase cases[] = {
        {"VAREXISTS('nothing')", "Integer 0"},
        {"SETVAR('x', 5)", "Float 5"},
        {"GETVAR('X')", "Float 5"},  // names ignore case
        {"VAREXISTS('x')", "Integer 1"},
        {"SETVAR('X', 'five')", "String five"},
        {"GETVAR('x')", "String five"},
        {"SETVAR('n', NULL)", "Null"},  // Null may be stored
        {"VAREXISTS('n')", "Integer 1"},
        {"BLOCK(SETVAR('total', 2), SETVAR('total', GETVAR('total') * 3), GETVAR('total'))",
         "Float 6"},
        {"USER + '/' + ROLE", "String /"},
    };
    ExpectAll(cases, builder);
    // Three variables remain: x, n and total. Re-setting 'X' updated x instead of adding a second
    // variable.
    EXPECT_EQ(session.Vars.Items().size(), 3u);
    EXPECT_EQ(ErrorOf(builder, "GETVAR('nothing')"), "GETVAR -> Variable nothing not found");
}

// Loads users and roles from XML documents, then switches CurrentUserId between two users. The
// second user's role id 9 has no role, so ROLE gives an empty string.
TEST(SessionFunctions, NameTheLoggedInUserAndRole) {
    host::TSession session;
    session.UserManager->LoadDocuments(
        R"(<users><user id="1" name="anna" password="" roleid="2"/>
                  <user id="2" name="ivan" password="" roleid="9"/></users>)",
        R"(<roles><role id="2" name="Managers"/></roles>)");
    TExpressionBuilder builder;
    builder.Session = &session;
    session.UserManager->CurrentUserId = 1;
    EXPECT_EQ(Show(Eval(builder, "USER + '/' + ROLE")), "String anna/Managers");
    session.UserManager->CurrentUserId = 2;  // a role that is not defined
    EXPECT_EQ(Show(Eval(builder, "USER + '/' + ROLE")), "String ivan/");
}

// The language setting is read at every call. Clearing it makes each function return
// "Unsupported", and the saved value is restored afterwards.
TEST(RussianFunctions, FollowTheLanguageSetting) {
    support::TAppSettings& settings = support::AppSettings();
    const std::string saved = settings.Language;
    const std::string_view texts[] = {"TOWORDS(21)", "RURTOWORDS(21.05)",
                                      "FDATE(CDATE('01.01.2017'))",
                                      "PERIOD(CDATE('01.01.2016'), CDATE('31.01.2016'), 3)",
                                      "AGE(CDATE('10.05.2000'), CDATE('09.05.2016'), 3)"};
    const std::string_view russian[] = {
        "String двадцать один ", "String двадцать один рубль 05 копеек", "String 1 января 2017",
        "String 31 день", "String 15 лет 11 месяцев 29 дней"};
    settings.Language = "ru";
    for (size_t index = 0; index < std::size(texts); ++index) {
        SCOPED_TRACE(texts[index]);
        EXPECT_EQ(Show(Eval(texts[index])), russian[index]);
    }
    settings.Language = "";  // checked at every call
    for (const std::string_view text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Show(Eval(text)), "String Unsupported");
    }
    settings.Language = saved;
}

}  // namespace
}  // namespace expr
