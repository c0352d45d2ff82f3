#pragma once
// A request as the dispatcher sees it and the answer it builds, free of the HTTP library, so
// that the dispatcher can be driven directly in tests and the library stays in one file.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {

using TFields = std::vector<std::pair<std::string, std::string>>;

// One file of a multipart POST.
struct TUploadedFile {
    std::string FieldName;
    std::string FileName;  // as the client named it
    std::string Content;
};

struct TRequest {
    std::string Method = "GET";
    std::string Target;     // exactly as in the request line: "/?fm=3&pg=1"
    TFields Cookies;        // in the order the client sent them
    TFields ContentFields;  // decoded fields of a POST form body
    std::vector<TUploadedFile> Files;

    // The first field of that name, or the empty text.
    static const std::string& FieldValue(const TFields& fields, std::string_view name);
    const std::string& Cookie(std::string_view name) const { return FieldValue(Cookies, name); }
    const std::string& ContentField(std::string_view name) const {
        return FieldValue(ContentFields, name);
    }
    bool HasContentField(std::string_view name) const;
};

struct TAnswer {
    int Status = 200;
    std::string Body;
    // Empty for a file: sent as "application/octet-stream".
    std::string ContentType = "text/html; charset=utf-8";
    // Complete Set-Cookie values: "id=...; HttpOnly; SameSite=Lax; Path=/".
    std::vector<std::string> SetCookies;
    // A static file to send instead of Body (opened and checked by the dispatcher).
    std::string FilePath;
};

}  // namespace host
