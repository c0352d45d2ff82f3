#pragma once
// The one way a text value enters SQL: as a string literal in single quotes with every single
// quote inside it doubled.

#include <string>
#include <string_view>

#include "support/locale.h"

namespace filters {

std::string SqlQuote(std::string_view text);

// A date of the server's short date format as an SQL literal 'yyyy-mm-dd'. The database reads
// a literal such as '05/03/2024' month first, so a locale text would select other days; text
// that is no date is quoted as it is.
std::string SqlDateLiteral(std::string_view locale_text, const support::TLocale& locale);

}  // namespace filters
