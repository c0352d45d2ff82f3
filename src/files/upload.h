#pragma once
// Receiving an uploaded file: the name it may have on our disk, the size it may have, and a
// temporary file that is removed however the request ends.

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace files {

// The largest upload accepted unless the program sets another limit.
inline constexpr uint64_t kDefaultMaxUploadBytes = 50ull * 1024 * 1024;

// The limit the receiving pages apply (set once at start-up, before requests are served).
uint64_t MaxUploadBytes();
void SetMaxUploadBytes(uint64_t bytes);

// The client's file name reduced to a plain name for a file inside one folder: the part after
// its last "/" or "\", with control characters dropped. A name that would still address
// something else ("", ".", "..") becomes "upload". A name over 200 bytes is shortened to
// fit the file system, keeping its extension.
std::string SafeUploadName(std::string_view client_name);

// A file that is removed when this object ends, whether the work with it succeeded or not.
class TTempFile {
public:
    explicit TTempFile(std::string path) : path_(std::move(path)) {}
    ~TTempFile();
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

enum class TSpoolResult { Written, Empty, TooLarge };

// Copies the stream into `path` (created or replaced) in chunks, never holding it whole.
// Stops as soon as more than `max_bytes` arrive. Throws support::EFileError when the file
// cannot be written. The caller removes the file (TTempFile) in every case.
TSpoolResult SpoolToFile(std::istream& content, const std::string& path, uint64_t max_bytes);

// "50 MB" for a byte count of whole mebibytes, otherwise the bytes ("1000 bytes").
std::string SizeText(uint64_t bytes);

}  // namespace files
