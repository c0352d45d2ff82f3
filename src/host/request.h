#pragma once
// A request as the dispatcher sees it and the answer it builds, free of the HTTP library, so
// that the dispatcher can be driven directly in tests and the library stays in one file.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

using TFields = std::vector<std::pair<std::string, std::string>>;

// The largest uploaded file a request may carry unless the program sets another limit. The
// listener reads the limit when it is made, so set it before the server listens.
inline constexpr uint64_t kDefaultMaxUploadBytes = 50ull * 1024 * 1024;
uint64_t MaxUploadBytes();
void SetMaxUploadBytes(uint64_t bytes);

// The names of spool files start with this, inside the spool folder (the cache folder).
inline constexpr std::string_view kSpoolPrefix = ".upload-";

// One file of a multipart POST. The listener writes its bytes to a spool file in the cache
// folder while the request is read, and removes it when the request has been answered; the
// bytes are never held in memory.
struct TUploadedFile {
    std::string FieldName;
    std::string FileName;   // as the client named it
    std::string SpoolPath;  // the received bytes
    uint64_t Size = 0;
};

struct TRequest {
    std::string Method = "GET";
    std::string Target;     // exactly as in the request line: "/?fm=3&pg=1"
    TFields Cookies;        // in the order the client sent them
    TFields ContentFields;  // decoded fields of a POST form body
    std::vector<TUploadedFile> Files;
    // The browser says another site sent it here ("Sec-Fetch-Site: cross-site").
    bool CrossSite = false;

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

namespace host {

// The body of one POST as it arrives from the connection: fields of a form in memory, each
// uploaded file straight into its own spool file in `spool_folder`. A file larger than
// `max_file_bytes` is dropped at once (the rest of its bytes are read and discarded); a body
// larger than `max_body_bytes` stops the reading. Every spool file is removed when this
// object ends, so the owner keeps it until the request has been answered.
class TRequestBody {
public:
    enum class TState { Reading, TooLarge, Failed };

    TRequestBody(uint64_t max_file_bytes, uint64_t max_body_bytes, std::string spool_folder);
    ~TRequestBody();
    TRequestBody(const TRequestBody&) = delete;
    TRequestBody& operator=(const TRequestBody&) = delete;

    // A multipart part begins. A part with neither file name nor content type is a form
    // field; one with a type but no file name is a file input left empty and is skipped.
    // False when the reading must stop.
    bool StartPart(const std::string& name, const std::string& file_name,
                   const std::string& content_type);
    // Bytes of the current part, or of a plain body (before any StartPart). False when the
    // reading must stop.
    bool Append(std::string_view data);
    // Ends the last part: closes its spool file. False when it could not be written.
    bool Finish();

    TState State() const { return state_; }
    const std::string& Error() const { return error_; }  // why the state is Failed
    const std::string& PlainBody() const { return plain_body_; }
    // Hands the fields and files over; the spool files still go when this object ends.
    void MoveInto(TRequest& request);

private:
    enum class TPart { Plain, Field, File, Skipped };
    bool Fail(std::string error);
    bool CloseFile();

    uint64_t max_file_bytes_;
    uint64_t max_body_bytes_;
    std::string spool_folder_;
    uint64_t total_bytes_ = 0;
    TState state_ = TState::Reading;
    std::string error_;
    TPart part_ = TPart::Plain;
    std::string plain_body_;
    TFields fields_;
    std::vector<TUploadedFile> files_;
    std::vector<std::string> spool_paths_;  // removed by the destructor
    std::FILE* file_ = nullptr;             // the spool file of the current part
};

}  // namespace host
