#include "files/upload.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#include "support/file_utils.h"

namespace files {
namespace {

std::atomic<uint64_t> max_upload_bytes{kDefaultMaxUploadBytes};

// A Linux file name holds at most 255 bytes, while a name made on another system may hold 255
// characters of two or three bytes each; the storage folder's copy may also get a "n-" prefix.
constexpr size_t kMaxNameBytes = 200;
constexpr size_t kMaxExtensionBytes = 16;

// A longer name keeps its extension and loses the end of the rest, cut between two UTF-8
// characters.
std::string Shortened(std::string name) {
    if (name.size() <= kMaxNameBytes)
        return name;
    const size_t dot = name.rfind('.');
    const bool keeps_extension =
        dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxExtensionBytes;
    const std::string extension = keeps_extension ? name.substr(dot) : std::string();
    size_t keep = kMaxNameBytes - extension.size();
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep) + extension;
}

}  // namespace

uint64_t MaxUploadBytes() {
    return max_upload_bytes.load();
}
void SetMaxUploadBytes(uint64_t bytes) {
    max_upload_bytes.store(bytes);
}

std::string SafeUploadName(std::string_view client_name) {
    const size_t delimiter = client_name.find_last_of("/\\");
    if (delimiter != std::string_view::npos)
        client_name.remove_prefix(delimiter + 1);
    std::string name;
    for (const char character : client_name) {
        if (static_cast<unsigned char>(character) >= 0x20 && character != 0x7F) {
            name += character;
        }
    }
    if (name.empty() || name == "." || name == "..")
        return "upload";
    return Shortened(std::move(name));
}

TTempFile::~TTempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

TSpoolResult SpoolToFile(std::istream& content, const std::string& path, uint64_t max_bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw support::EFileError("Unable to create file \"" + path + "\"");
    char buffer[64 * 1024];
    uint64_t total = 0;
    while (content) {
        content.read(buffer, sizeof buffer);
        const std::streamsize got = content.gcount();
        if (got <= 0)
            break;
        total += static_cast<uint64_t>(got);
        if (total > max_bytes)
            return TSpoolResult::TooLarge;
        file.write(buffer, got);
    }
    file.close();
    if (!file)
        throw support::EFileError("Unable to write file \"" + path + "\"");
    return total == 0 ? TSpoolResult::Empty : TSpoolResult::Written;
}

std::string SizeText(uint64_t bytes) {
    constexpr uint64_t kMebibyte = 1024 * 1024;
    if (bytes >= kMebibyte && bytes % kMebibyte == 0) {
        return std::to_string(bytes / kMebibyte) + " MB";
    }
    return std::to_string(bytes) + " bytes";
}

}  // namespace files
