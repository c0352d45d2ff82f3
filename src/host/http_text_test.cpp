/*
 * Checks the fixed texts and the extension-to-type lookups against literal expected values, one
 * case at a time.
 */
#include "host/http_text.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(RedirectPage, IsTheExactRefreshPage) {
    EXPECT_EQ(RedirectPage("?fm=3"),
              "<html><head><meta http-equiv=refresh content=\"1;url=?fm=3\"></head>"
              "<body></body></html>");
}

TEST(MimeType, KnowsDocumentsAndNothingElse) {
    const std::string word =
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    // ".png" is empty here because image types are only in the asset table, and ".htm" is empty
    // because only the exact ".html" is listed.
    const std::pair<std::string_view, std::string> cases[] = {
        {".docx", word},
        {".DOCX", word},
        {".xml", word},
        {".odt", "application/vnd.oasis.opendocument.text"},
        {".html", "text/html"},
        {".pdf", "application/pdf"},
        {".zip", "application/zip"},
        {".png", ""},
        {".htm", ""},
        {"", ""},
    };
    for (const auto& [extension, type] : cases) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(MimeType(extension), type);
    }
}

TEST(StaticContentType, GivesPageAssetsTheirStandardType) {
    // ".PNG" shows the lower-casing, ".pdf" shows the fallback from the asset table to the
    // document table, and ".exe" shows the empty result when neither table has it.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {".css", "text/css"},     {".js", "text/javascript"},  {".PNG", "image/png"},
        {".gif", "image/gif"},    {".jpg", "image/jpeg"},      {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"}, {".pdf", "application/pdf"}, {".exe", ""},
    };
    for (const auto& [extension, type] : cases) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(StaticContentType(extension), type);
    }
}

TEST(LowerExtension, TakesTheLastSegmentOfTheTarget) {
    // Only the part after the last slash is searched for a dot, so the dot in "a.b" is ignored and
    // "/img/" gives an empty segment and no extension.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/cache/abc/x.DOCX", ".docx"},
        {"/img/logo.png", ".png"},
        {"/img/a.b/readme", ""},
        {"/img/logo.png?v=2", ".png?v=2"},  // the query string is part of the name
        {"/img/", ""},
    };
    for (const auto& [target, extension] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(LowerExtension(target), extension);
    }
}

}  // namespace
}  // namespace host
