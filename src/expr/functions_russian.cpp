// TOWORDS, RURTOWORDS, FDATE, PERIOD and AGE: Russian words, or "Unsupported" when the
// interface language (read at every call) is not Russian.

#include "expr/functions_internal.h"
#include "expr/russian_words.h"
#include "expr/value_convert.h"
#include "support/settings.h"

namespace expr::fn {

namespace {

std::string Language() {
    return support::AppSettings().Language;
}

}  // namespace

TValue ToWords(const TCall& call) {
    return NumberToWords(Language(), TAmountKind::Plain, ToFloat(call.Arg(0)));
}

TValue RurToWords(const TCall& call) {
    return NumberToWords(Language(), TAmountKind::Roubles, ToFloat(call.Arg(0)));
}

TValue FDate(const TCall& call) {
    return DateToWords(Language(), ToDateTime(call.Arg(0)));
}

TValue Period(const TCall& call) {
    return PeriodText(Language(), ToDateTime(call.Arg(0)), ToDateTime(call.Arg(1)),
                      ToInteger(call.Arg(2)));
}

TValue Age(const TCall& call) {
    return AgeText(Language(), ToDateTime(call.Arg(0)), ToDateTime(call.Arg(1)),
                   ToInteger(call.Arg(2)));
}

}  // namespace expr::fn
