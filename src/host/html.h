#pragma once
// Text helpers for building pages: escaping values and filling page templates.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// The text with every '"' as "&quot;", then every "<" as "&lt;" and every ">" as "&gt;".
// The ampersand is left alone: stored texts may already hold entities such as "&nbsp;".
std::string HtmlEscape(std::string_view text);

using TPlaceholders = std::vector<std::pair<std::string_view, std::string_view>>;

// Replaces each placeholder once, at its first occurrence, in the given order; each
// replacement works on the text the previous ones left, so a value that contains a later
// placeholder is itself filled. A placeholder the text lacks is skipped.
std::string FillTemplate(std::string text, const TPlaceholders& values);

// Replaces every occurrence of `placeholder` (used for "[title]" of the file upload form).
std::string FillEvery(std::string text, std::string_view placeholder, std::string_view value);

}  // namespace host
