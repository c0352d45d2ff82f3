/*
 * Makes SQL literals from text. Quoting doubles every single quote, so O'Brien becomes 'O''Brien'.
 * A date the locale parses is rewritten as 'yyyy-mm-dd'.
 */
#include "filters/sql_text.h"

#include "support/locale_format.h"

namespace filters {

std::string SqlQuote(std::string_view text) {
    std::string result = "'";
    for (const char character : text) {
        if (character == '\'')
            result += '\'';
        result += character;
    }
    result += '\'';
    return result;
}

std::string SqlDateLiteral(std::string_view locale_text, const support::TLocale& locale) {
    const std::optional<double> date = support::ParseDate(locale, locale_text);
    if (!date)
        return SqlQuote(locale_text);
    return "'" + support::FormatDateTime("yyyy-mm-dd", *date) + "'";
}

}  // namespace filters
