#pragma once
// The one way a text value enters SQL: as a string literal in single quotes with every single
// quote inside it doubled.

#include <string>
#include <string_view>

namespace filters {

std::string SqlQuote(std::string_view text);

}  // namespace filters
