/*
 * Spells numbers, money amounts, dates and periods between dates as Russian words, and returns
 * kUnsupportedText for any language but "ru". NumberToWords rounds the amount to four decimals and
 * writes its whole part with TWordsWriter, group by group. Each group word and the rouble word are
 * chosen from the last digits written. Two kopeck digits and their word follow. PeriodBetween
 * splits the span between two dates into years, months and days using 30-day and 12-month borrows.
 * PeriodText, AgeText and PeriodToWords turn such periods into words, and AddPeriod sums them with
 * matching carries.
 */
#include "expr/russian_words.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "db/date_time.h"

namespace expr {

namespace {

// Number and group words carry their trailing blank; the others do not.
constexpr std::array<std::string_view, 10> kHundreds = {
    "",         "сто ",      "двести ",  "триста ",    "четыреста ",
    "пятьсот ", "шестьсот ", "семьсот ", "восемьсот ", "девятьсот "};
// The first ten entries are indexed by the tens digit, with 0 and 1 empty. The last ten are
// indexed by 10 plus the units digit, so WriteGroup reads "15" as kTens[15] and writes no separate
// units.
constexpr std::array<std::string_view, 20> kTens = {"",
                                                    "",
                                                    "двадцать ",
                                                    "тридцать ",
                                                    "сорок ",
                                                    "пятьдесят ",
                                                    "шестьдесят ",
                                                    "семьдесят ",
                                                    "восемьдесят ",
                                                    "девяносто ",
                                                    "десять ",
                                                    "одиннадцать ",
                                                    "двенадцать ",
                                                    "тринадцать ",
                                                    "четырнадцать ",
                                                    "пятнадцать ",
                                                    "шестнадцать ",
                                                    "семнадцать ",
                                                    "восемнадцать ",
                                                    "девятнадцать "};
constexpr std::array<std::string_view, 10> kUnitsMasculine = {
    "", "один ", "два ", "три ", "четыре ", "пять ", "шесть ", "семь ", "восемь ", "девять "};
// Used only for the thousands group, whose group word is feminine: 2000 gives "две тысячи".
constexpr std::array<std::string_view, 10> kUnitsFeminine = {
    "", "одна ", "две ", "три ", "четыре ", "пять ", "шесть ", "семь ", "восемь ", "девять "};

// Index = plural form 1..3 (index 0 unused).
constexpr std::array<std::string_view, 4> kBillions = {"", "миллиард ", "миллиарда ",
                                                       "миллиардов "};
constexpr std::array<std::string_view, 4> kMillions = {"", "миллион ", "миллиона ", "миллионов "};
constexpr std::array<std::string_view, 4> kThousands = {"", "тысяча ", "тысячи ", "тысяч "};
constexpr std::array<std::string_view, 4> kRoubles = {"", "рубль", "рубля", "рублей"};
constexpr std::array<std::string_view, 4> kKopecks = {"", "копейка", "копейки", "копеек"};

constexpr std::array<std::string_view, 12> kMonthsGenitive = {
    "января", "февраля", "марта",    "апреля",  "мая",    "июня",
    "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

// Indexed through PeriodWordIndex: by the count's last digit, with counts from 5 to 20 sent to
// entry 0.
constexpr std::array<std::string_view, 10> kYearWords = {"лет", "год", "года", "года", "года",
                                                         "лет", "лет", "лет",  "лет",  "лет"};
constexpr std::array<std::string_view, 10> kMonthWords = {
    "месяцев", "месяц",   "месяца",  "месяца",  "месяца",
    "месяцев", "месяцев", "месяцев", "месяцев", "месяцев"};
constexpr std::array<std::string_view, 10> kDayWords = {"дней", "день", "дня",  "дня",  "дня",
                                                        "дней", "дней", "дней", "дней", "дней"};

// Twelve whole digits reach the hundreds of billions, the largest group TWordsWriter writes.
constexpr int kMaxDigits = 12;

bool IsRussian(std::string_view language) {
    return language == "ru";
}

// Writes the digits of a whole amount as words, tracking the plural forms of the word after
// the current group and of the rouble word.
class TWordsWriter {
public:
    explicit TWordsWriter(std::string_view digits) : digits_(digits) {}

    // Each SkipZeros jumps over zeros so an all-zero group is left out. "1000005" writes the
    // million group, skips to the last digit and gives "один миллион пять рублей". The final group
    // is written without skipping, so its zeros still reset the rouble form.
    std::string Write(TAmountKind kind) {
        SkipZeros();
        if (Remaining() >= 10 && Remaining() <= 12) {
            WriteGroup();
            text_ += kBillions[group_form_];
        }
        SkipZeros();
        if (Remaining() >= 7 && Remaining() <= 9) {
            WriteGroup();
            text_ += kMillions[group_form_];
        }
        SkipZeros();
        if (Remaining() >= 4 && Remaining() <= 6) {
            WriteGroup();
            text_ += kThousands[group_form_];
        }
        WriteGroup();
        if (kind == TAmountKind::Roubles) {
            text_ += kRoubles[currency_form_];
        }
        return text_;
    }

private:
    size_t Remaining() const { return digits_.size() - position_; }
    int Digit() const { return digits_[position_] - '0'; }

    void SkipZeros() {
        while (position_ < digits_.size() && digits_[position_] == '0') {
            ++position_;
        }
    }

    // Walks the hundreds, tens and units of a group by how many digits remain. Every step it takes
    // overwrites the forms, so the last written digit decides. A tens digit of 1 also consumes the
    // units digit: "11" becomes kTens[11], leaves no units step, keeps form 3 and gives
    // "одиннадцать рублей". "21" ends on units 1 and gives "рубль".
    void WriteGroup() {
        const size_t remaining = Remaining();
        if (remaining == 3 || remaining == 6 || remaining == 9 || remaining == 12) {
            group_form_ = currency_form_ = 3;
            text_ += kHundreds[Digit()];
            ++position_;
        }
        if (Remaining() == 2 || Remaining() == 5 || Remaining() == 8 || Remaining() == 11) {
            group_form_ = currency_form_ = 3;
            int number = Digit();
            ++position_;
            if (number == 1) {
                number = 10 + Digit();
                ++position_;
            }
            text_ += kTens[number];
        }
        const size_t units_remaining = Remaining();
        if (units_remaining == 1 || units_remaining == 4 || units_remaining == 7 ||
            units_remaining == 10) {
            const int digit = Digit();
            group_form_ = digit == 1 ? 1 : (digit >= 2 && digit <= 4 ? 2 : 3);
            text_ += units_remaining == 4 ? kUnitsFeminine[digit] : kUnitsMasculine[digit];
            // After a million or billion group the rouble word stays at form 3. In "1000000"
            // SkipZeros removes every later digit and no later group resets the form, giving "один
            // миллион рублей".
            currency_form_ = (units_remaining == 7 || units_remaining == 10) ? 3 : group_form_;
            ++position_;
        }
    }

    std::string_view digits_;
    size_t position_ = 0;
    int group_form_ = 3;
    int currency_form_ = 3;
    std::string text_;
};

// 10 to 19 take form 3, a last digit 1 form 1, and a last digit 2 to 4 form 2. So "21" gives
// "копейка" and "12" gives "копеек".
int KopeckForm(std::string_view two_digits) {
    if (two_digits[0] == '1') {
        return 3;
    }
    const char last = two_digits[1];
    if (last == '1') {
        return 1;
    }
    return (last >= '2' && last <= '4') ? 2 : 3;
}

// Rounds n / 100 to the nearest integer, ties to even (n >= 0).
int64_t DivideBy100TiesToEven(int64_t n) {
    const int64_t quotient = n / 100;
    const int64_t remainder = n % 100;
    if (remainder > 50 || (remainder == 50 && quotient % 2 == 1)) {
        return quotient + 1;
    }
    return quotient;
}

// Counts 5 to 20 take entry 0. Other counts use their last digit; adding 10 keeps a negative count
// inside the table, so -3 gives entry 7.
int PeriodWordIndex(int count) {
    if (count >= 5 && count <= 20) {
        return 0;
    }
    return ((count % 10) + 10) % 10;
}

}  // namespace

std::string NumberToWords(std::string_view language, TAmountKind kind, double amount) {
    if (!IsRussian(language)) {
        return std::string(kUnsupportedText);
    }
    // The amount is taken as a fixed-point value with four decimals (rounded, ties to even).
    // Anything from 10^13 on has more than twelve whole digits and gives the empty text;
    // checking first also keeps the fixed-point value inside 64 bits.
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e13) {
        return "";
    }
    // For example, 12.345 becomes 123450 with whole part 12. The sign is dropped from the whole
    // part.
    const int64_t scaled = static_cast<int64_t>(std::nearbyint(amount * 10000.0));
    const int64_t whole = (scaled < 0 ? -scaled : scaled) / 10000;
    const std::string digits = std::to_string(whole);
    if (digits.size() > kMaxDigits) {
        return "";
    }
    std::string text;
    // TWordsWriter writes nothing for zero, so zero is spelled out here.
    if (digits == "0") {
        text = kind == TAmountKind::Roubles ? "Ноль рублей" : "Ноль";
    } else {
        text = TWordsWriter(digits).Write(kind);
    }
    if (kind == TAmountKind::Plain) {
        return text;
    }
    // Kopecks come from the signed fraction: (fraction + 1) * 100, rounded, modulo 100.
    const int64_t fraction = scaled % 10000;
    // For 12.345 the fraction is 3450; adding 10000 gives 13450, which rounds to 134, and modulo
    // 100 leaves 34, written "34 копейки". For 12.355 the tie rounds up to 136, giving 36.
    const int64_t kopecks = DivideBy100TiesToEven(fraction + 10000) % 100;
    // Padded to two digits, so a single kopeck prints as "01" and KopeckForm always gets two
    // characters.
    std::string kopeck_digits = std::to_string(kopecks);
    if (kopeck_digits.size() == 1) {
        kopeck_digits.insert(0, "0");
    }
    text += " " + kopeck_digits + " ";
    text += kKopecks[KopeckForm(kopeck_digits)];
    return text;
}

// Writes the day without a leading zero, then the month in the genitive from its 1-based number,
// then the year in digits.
std::string DateToWords(std::string_view language, db::TDateTime date) {
    if (!IsRussian(language)) {
        return std::string(kUnsupportedText);
    }
    const db::TDateParts parts = db::DecodeDate(date);
    std::string text = std::to_string(parts.Day) + " ";
    text += kMonthsGenitive[parts.Month - 1];
    text += " " + std::to_string(parts.Year);
    return text;
}

// Both end days count, hence the +1. Too few days borrow a 30-day month and too few months borrow
// a 12-month year. From day 20 to day 5 of the next month gives -14 days, so 16 days and 0 months.
TPeriod PeriodBetween(db::TDateTime start, db::TDateTime end) {
    const db::TDateParts from = db::DecodeDate(start);
    const db::TDateParts to = db::DecodeDate(end);
    TPeriod period;
    int borrow = 0;
    period.Days = to.Day - from.Day + 1;
    if (period.Days < 0) {
        period.Days += 30;
        borrow = 1;
    }
    period.Months = to.Month - from.Month - borrow;
    borrow = 0;
    if (period.Months < 0) {
        period.Months += 12;
        borrow = 1;
    }
    period.Years = to.Year - from.Year - borrow;
    return period;
}

// parts picks the units to write. Years are written whenever positive, months need parts of 2 or
// more, and days need 3 or more. Zero units are left out and outer blanks trimmed, so an all-zero
// period gives the empty text.
std::string PeriodToWords(std::string_view language, const TPeriod& period, int64_t parts) {
    if (!IsRussian(language)) {
        return std::string(kUnsupportedText);
    }
    std::string text;
    if (period.Years > 0) {
        text += std::to_string(period.Years) + " ";
        text += kYearWords[PeriodWordIndex(period.Years)];
        text += " ";
    }
    if (period.Months > 0 && parts > 1) {
        text += std::to_string(period.Months) + " ";
        text += kMonthWords[PeriodWordIndex(period.Months)];
        text += " ";
    }
    if (period.Days > 0 && parts > 2) {
        text += std::to_string(period.Days) + " ";
        text += kDayWords[PeriodWordIndex(period.Days)];
    }
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string PeriodText(std::string_view language, db::TDateTime start, db::TDateTime end,
                       int64_t parts) {
    if (!IsRussian(language)) {
        return std::string(kUnsupportedText);
    }
    return PeriodToWords(language, PeriodBetween(start, end), parts);
}

std::string AgeText(std::string_view language, db::TDateTime start, db::TDateTime end,
                    int64_t parts) {
    if (!IsRussian(language)) {
        return std::string(kUnsupportedText);
    }
    // Takes back the day PeriodBetween adds for counting both ends. If the days drop below zero, a
    // month is borrowed as 29 days; if the months then drop below zero, a year is borrowed as 11
    // months.
    TPeriod period = PeriodBetween(start, end);
    --period.Days;
    if (period.Days < 0) {
        --period.Months;
        period.Days = 29;
        if (period.Months < 0) {
            --period.Years;
            period.Months = 11;
        }
    }
    return PeriodToWords(language, period, parts);
}

// Days over 30 carry one month, and months of 13 or more carry one year. So 20 plus 15 days gives
// 5 days and one more month, and 7 plus 6 months gives 1 month and one more year.
void AddPeriod(TPeriod& total, const TPeriod& row) {
    int carry = 0;
    total.Days += row.Days;
    if (total.Days > 30) {
        total.Days -= 30;
        carry = 1;
    }
    total.Months += row.Months + carry;
    carry = 0;
    if (total.Months >= 13) {
        total.Months -= 12;
        carry = 1;
    }
    total.Years += row.Years + carry;
}

}  // namespace expr
