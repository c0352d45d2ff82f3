#pragma once
// Fixed texts of HTTP answers: the redirect page that handlers answer with after they change
// data or state, the content types of files, and the short pages of failed requests.

#include <string>
#include <string_view>

namespace host {

// The page that makes the browser load `url` (relative: "?fm=3", "/") after one second.
std::string RedirectPage(std::string_view url);

// The content type of a generated or stored file by its extension (".docx", compared after
// lower-casing); the empty text for every extension not in the table, images included.
std::string MimeType(std::string_view extension);

// The content type of a file under /img/: the page assets that templates link (style sheets,
// scripts, pictures) get their standard type so browsers use them; any other extension
// falls back to MimeType.
std::string StaticContentType(std::string_view extension);

// The extension of the last path segment of `target`, from its last ".", lower-cased
// (".png"); empty when that segment has no ".".
std::string LowerExtension(std::string_view target);

// The short plain pages of a request that found nothing or failed.
std::string NotFoundPage();
std::string ServerErrorPage();

}  // namespace host
