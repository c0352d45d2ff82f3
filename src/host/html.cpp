/*
 * Byte-wise text helpers: one escaping routine, and two template fillers that differ in whether
 * only the first occurrence or every occurrence of a placeholder is replaced.
 */
#include "host/html.h"

namespace host {

std::string HtmlEscape(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    // Works byte by byte; UTF-8 sequences pass through unchanged because none of their bytes
    // equals these three characters.
    for (const char c : text) {
        switch (c) {
            case '"':
                result += "&quot;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            default:
                result += c;
        }
    }
    return result;
}

std::string FillTemplate(std::string text, const TPlaceholders& values) {
    for (const auto& [placeholder, value] : values) {
        const std::size_t at = text.find(placeholder);
        if (at == std::string::npos)
            continue;
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

std::string FillEvery(std::string text, std::string_view placeholder, std::string_view value) {
    // An empty placeholder would match at every position, so the text is returned as it is.
    if (placeholder.empty())
        return text;
    std::size_t at = text.find(placeholder);
    while (at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
        // The search resumes after the inserted value, so a value that holds the placeholder is
        // not replaced again and the loop ends.
        at = text.find(placeholder, at + value.size());
    }
    return text;
}

}  // namespace host
