/*
 * Checks the Russian wording routines against fixed tables: amounts as plain numbers and as
 * roubles with kopecks, dates, PERIOD and AGE texts, the language gate and the carry rules of
 * AddPeriod. Each table row is run through the routine under test and compared with the exact
 * expected string, trailing blanks included.
 */
#include "expr/russian_words.h"

#include <gtest/gtest.h>

#include "db/date_time.h"

namespace expr {
namespace {

// Plain amounts end with a blank after the last word, while rouble amounts do not. Up to twelve
// digits are written and thirteen give an empty string. Kopecks always show as two digits, and the
// noun agrees with the number: рубль after 1 or 21, рубля after 2 to 4, and рублей after 11 or a
// round million.
TEST(RussianWords, WritesAmounts) {
    const struct {
        TAmountKind kind;
        double amount;
        std::string_view expected;
    } cases[] = {
        {TAmountKind::Plain, 0, "Ноль"},
        {TAmountKind::Plain, 21, "двадцать один "},
        {TAmountKind::Plain, 5000, "пять тысяч "},
        {TAmountKind::Plain, 2000000, "два миллиона "},
        {TAmountKind::Plain, 1000001000, "один миллиард одна тысяча "},
        {TAmountKind::Plain, 5.7, "пять "},  // the fraction is dropped
        {TAmountKind::Plain, 312, "триста двенадцать "},
        {TAmountKind::Plain, 1010000, "один миллион десять тысяч "},
        {TAmountKind::Plain, 999999999999,
         "девятьсот девяносто девять миллиардов "
         "девятьсот девяносто девять миллионов "
         "девятьсот девяносто девять тысяч "
         "девятьсот девяносто девять "},
        {TAmountKind::Plain, 1e12, ""},  // thirteen digits
        {TAmountKind::Plain, 1e300, ""},
        {TAmountKind::Plain, -42, "сорок два "},
        {TAmountKind::Roubles, 21.05, "двадцать один рубль 05 копеек"},
        {TAmountKind::Roubles, 2, "два рубля 00 копеек"},
        {TAmountKind::Roubles, 11.01, "одиннадцать рублей 01 копейка"},
        {TAmountKind::Roubles, 1000000, "один миллион рублей 00 копеек"},
        {TAmountKind::Roubles, 0.21, "Ноль рублей 21 копейка"},
        {TAmountKind::Roubles, 3.14, "три рубля 14 копеек"},
        {TAmountKind::Roubles, 24.22, "двадцать четыре рубля 22 копейки"},
        {TAmountKind::Roubles, 1.005, "один рубль 00 копеек"},  // half a kopeck: ties to even
        {TAmountKind::Roubles, 1.015, "один рубль 02 копейки"},
        {TAmountKind::Roubles, -1.25, "один рубль 75 копеек"},  // signed fraction + 1
        {TAmountKind::Roubles, 1e12, ""},
    };
    for (const auto& row : cases) {
        // Failures print the amount of the failing row, since the table has no other label.
        SCOPED_TRACE(row.amount);
        EXPECT_EQ(NumberToWords("ru", row.kind, row.amount), row.expected);
    }
}

// With parts 3, every non-zero unit shows. With fewer parts the count starts from years: 2 allows
// years and months only, so 31 days gives an empty string, and 1 allows years only. 31 March to 1
// May, both ends counted, is one month and one day. AGE leaves out the end day, so 10 May 2000 to
// 9 May 2016 falls just short of 16 years, and equal dates give nothing.
TEST(RussianWords, WritesDatesAndPeriods) {
    EXPECT_EQ(DateToWords("ru", db::EncodeDate(2017, 1, 1)), "1 января 2017");
    EXPECT_EQ(DateToWords("ru", db::EncodeDate(2016, 3, 5)), "5 марта 2016");

    const struct {
        bool age;
        db::TDateTime start, end;
        int parts;
        std::string_view expected;
    } cases[] = {
        {false, db::EncodeDate(2016, 1, 1), db::EncodeDate(2016, 1, 31), 3, "31 день"},
        {false, db::EncodeDate(2016, 1, 1), db::EncodeDate(2016, 1, 31), 2, ""},
        {false, db::EncodeDate(2016, 1, 1), db::EncodeDate(2016, 5, 31), 1,
         ""},  // 0 years 5 months
        {false, db::EncodeDate(2000, 1, 1), db::EncodeDate(2021, 3, 2), 3, "21 год 2 месяца 2 дня"},
        {false, db::EncodeDate(2000, 1, 1), db::EncodeDate(2012, 6, 12), 3,
         "12 лет 5 месяцев 12 дней"},
        {false, db::EncodeDate(2016, 3, 31), db::EncodeDate(2016, 5, 1), 3,
         "1 месяц 1 день"},  // borrow
        {true, db::EncodeDate(2000, 5, 10), db::EncodeDate(2016, 5, 9), 3,
         "15 лет 11 месяцев 29 дней"},
        {true, db::EncodeDate(2000, 5, 10), db::EncodeDate(2016, 5, 10), 3, "16 лет"},
        {true, db::EncodeDate(2016, 5, 10), db::EncodeDate(2016, 5, 10), 3, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        const auto text = row.age ? AgeText("ru", row.start, row.end, row.parts)
                                  : PeriodText("ru", row.start, row.end, row.parts);
        EXPECT_EQ(text, row.expected);
    }
}

TEST(RussianWords, AnswersUnsupportedOutsideRussian) {
    const db::TDateTime day = db::EncodeDate(2016, 1, 1);
    // "RU" is in the list because the language match is case-sensitive. Only lowercase "ru" is
    // accepted.
    for (std::string_view language : {"", "en", "de", "RU"}) {
        SCOPED_TRACE(language);
        EXPECT_EQ(NumberToWords(language, TAmountKind::Plain, 21), "Unsupported");
        EXPECT_EQ(NumberToWords(language, TAmountKind::Roubles, 21), "Unsupported");
        EXPECT_EQ(DateToWords(language, day), "Unsupported");
        EXPECT_EQ(PeriodText(language, day, day, 3), "Unsupported");
        EXPECT_EQ(AgeText(language, day, day, 3), "Unsupported");
        EXPECT_EQ(PeriodToWords(language, TPeriod{1, 1, 1}, 3), "Unsupported");
    }
}

// Carry happens only above the limit. 30 days stay as 30. Adding 1 more day gives 31, which
// becomes 1 day plus a month, so months are 0 + 11 + 1 = 12 and stay there. Adding {1, 1, 0} makes
// 13 months, which becomes 1 month, and years become 0 + 1 + 1 = 2.
TEST(RussianWords, AddsPeriodsWithCarry) {
    TPeriod total;
    AddPeriod(total, TPeriod{0, 0, 30});
    EXPECT_EQ(total.Days, 30);  // exactly 30 days stay 30 days
    AddPeriod(total, TPeriod{0, 11, 1});
    EXPECT_EQ(total.Days, 1);
    EXPECT_EQ(total.Months, 12);  // 12 months stay 12 months
    AddPeriod(total, TPeriod{1, 1, 0});
    EXPECT_EQ(total.Months, 1);
    EXPECT_EQ(total.Years, 2);
}

}  // namespace
}  // namespace expr
