/*
 * Maps file extensions to content types through two fixed tables and builds the fixed HTML pages
 * for redirects and failed requests. Extensions are lower-cased with an ASCII-only fold and then
 * looked up by a linear table scan, and an extension that matches nothing yields the empty string.
 * StaticContentType searches the asset table first and the document table second, while MimeType
 * searches only the document table, so image types come only from StaticContentType.
 */
#include "host/http_text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace host {
namespace {

using TTypeRow = std::pair<std::string_view, std::string_view>;

constexpr std::string_view kWordType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

constexpr std::array<TTypeRow, 6> kDocumentTypes = {{
    {".docx", kWordType},
    {".xml", kWordType},
    {".odt", "application/vnd.oasis.opendocument.text"},
    {".html", "text/html"},
    {".pdf", "application/pdf"},
    {".zip", "application/zip"},
}};

constexpr std::array<TTypeRow, 8> kAssetTypes = {{
    {".css", "text/css"},
    {".js", "text/javascript"},
    {".png", "image/png"},
    {".gif", "image/gif"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
}};

// Linear scan in table order where the first row whose extension is exactly equal gives the type,
// so the lookup is case-sensitive and callers lower-case first.
template <std::size_t N>
std::string FindType(const std::array<TTypeRow, N>& table, std::string_view extension) {
    for (const auto& [ext, type] : table) {
        if (ext == extension)
            return std::string(type);
    }
    return {};
}

// Folds only A to Z, and bytes of 0x80 and above pass unchanged, so the result does not depend on
// the locale.
std::string AsciiLower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return result;
}

}  // namespace

std::string RedirectPage(std::string_view url) {
    // The url goes in without escaping, so a double quote in it would end the content attribute
    // early.
    std::string page = "<html><head><meta http-equiv=refresh content=\"1;url=";
    page += url;
    page += "\"></head><body></body></html>";
    return page;
}

std::string MimeType(std::string_view extension) {
    return FindType(kDocumentTypes, AsciiLower(extension));
}

std::string StaticContentType(std::string_view extension) {
    const std::string lower = AsciiLower(extension);
    std::string type = FindType(kAssetTypes, lower);
    return type.empty() ? FindType(kDocumentTypes, lower) : type;
}

std::string LowerExtension(std::string_view target) {
    // The found slash stays in the segment, so a dot in an earlier folder is never taken:
    // "/img/a.b/readme" gives the segment "/readme" and no extension.
    const std::size_t slash = target.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? target : target.substr(slash);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    return AsciiLower(last.substr(dot));
}

std::string NotFoundPage() {
    return "<html><head><title>Not found</title></head><body><h1>Not found</h1>"
           "<p>The page or file you asked for does not exist.</p></body></html>";
}

std::string ServerErrorPage() {
    return "<html><head><title>Server error</title></head><body><h1>Server error</h1>"
           "<p>The request could not be completed. The error has been written to the "
           "server log.</p></body></html>";
}

}  // namespace host
