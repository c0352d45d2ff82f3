// Number functions.

#include <cmath>
#include <string>

#include "expr/expr_strings.h"
#include "expr/functions_internal.h"
#include "expr/value_convert.h"
#include "support/locale.h"
#include "support/locale_format.h"

namespace expr::fn {

namespace {

// More decimals than a double can tell apart only pad with zeros; far more is a mistake.
constexpr int64_t kMaxDecimals = 100;

[[noreturn]] void InvalidArgument() {
    throw EConvertError(support::Tr(rs::invalidargument));
}

// x to an integral power by repeated squaring (the repeated product, without its cost).
double IntegralPower(double x, double y) {
    const bool negative = y < 0;
    double exponent = std::fabs(y);
    if (exponent >= 9007199254740992.0) {  // 2^53: beyond exact integers, pow is as good
        return negative ? 1.0 / std::pow(x, exponent) : std::pow(x, exponent);
    }
    uint64_t bits = static_cast<uint64_t>(exponent);
    double result = 1.0;
    double base = x;
    while (bits != 0) {
        if (bits & 1) {
            result *= base;
        }
        base *= base;
        bits >>= 1;
    }
    return negative ? 1.0 / result : result;
}

}  // namespace

TValue Round(const TCall& call) {
    const double x = ToFloat(call.Arg(0));
    const int64_t decimals = ToInteger(call.Arg(1));
    if (decimals > 300 || decimals < -300) {
        throw EConvertError(FormatText(rs::outofrange, std::to_string(decimals)));
    }
    // Dividing by 10^-n (rather than multiplying by 10^n) keeps ROUND(1234, -2) exact.
    const double scale = std::pow(10.0, static_cast<double>(-decimals));
    return std::nearbyint(x / scale) * scale;
}

TValue Trunc(const TCall& call) {
    return CheckedTruncate(std::trunc(ToFloat(call.Arg(0))));
}

TValue Frac(const TCall& call) {
    const double x = ToFloat(call.Arg(0));
    const int64_t digits = ToInteger(call.Arg(1));
    if (digits <= 0) {
        return int64_t{0};
    }
    double fraction = x - std::trunc(x);
    for (int64_t step = 0; step < digits && fraction != 0.0; ++step) {
        fraction *= 10.0;
        if (std::fabs(fraction) >= 9.2e18) {
            throw EConvertError(FormatText(rs::outofrange, std::to_string(digits)));
        }
    }
    return CheckedTruncate(std::trunc(fraction));
}

TValue Power(const TCall& call) {
    const double x = ToFloat(call.Arg(0));
    const double y = ToFloat(call.Arg(1));
    if (y == 0.0) {
        return 1.0;
    }
    if (x == 0.0 && y > 0.0) {
        return 0.0;
    }
    if (y == std::trunc(y)) {
        if (x == 0.0) {
            InvalidArgument();  // a negative power of zero
        }
        return IntegralPower(x, y);
    }
    if (x <= 0.0) {
        InvalidArgument();
    }
    return std::exp(y * std::log(x));
}

TValue RoundTo(const TCall& call) {
    const double x = ToFloat(call.Arg(0));
    const int64_t decimals = ToInteger(call.Arg(1));
    if (decimals > kMaxDecimals) {
        throw EConvertError(FormatText(rs::outofrange, std::to_string(decimals)));
    }
    std::string pattern = "0";
    if (decimals > 0) {
        pattern += "." + std::string(static_cast<size_t>(decimals), '0');
    }
    return support::FormatNumber(pattern, x, support::CurrentLocale());
}

TValue CNum(const TCall& call) {
    return TextToFloat(ValueToText(call.Arg(0)));
}

}  // namespace expr::fn
