#include "files/upload.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#include "support/file_utils.h"

namespace files {
namespace {

std::atomic<uint64_t> max_upload_bytes{kDefaultMaxUploadBytes};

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
    return name;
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
