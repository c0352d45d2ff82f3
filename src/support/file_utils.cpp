/*
 * Whole-file reading and writing with POSIX calls and streams. Every failure is thrown as
 * EFileError, with a text that names the file and the system error. ReadTextFile builds on
 * ReadFileBytes and only normalizes line ends. WriteFileAtomically writes a temporary file beside
 * the target and renames it over the target.
 */
#include "support/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace support {

namespace {

std::string ErrorText(const std::string& what, const std::string& file_name, int error_number) {
    // The result reads, for example, Cannot open file "a.cfg": followed by the strerror text for
    // the error number.
    return what + " \"" + file_name + "\": " + std::strerror(error_number);
}

}  // namespace

std::string ReadFileBytes(const std::string& file_name) {
    std::ifstream in(file_name, std::ios::binary);
    if (!in) {
        throw EFileError(ErrorText("Cannot open file", file_name, errno));
    }
    std::ostringstream content;
    content << in.rdbuf();
    // bad() marks a failed read; reaching the end of the file alone does not count.
    if (in.bad()) {
        throw EFileError(ErrorText("Cannot read file", file_name, errno));
    }
    return std::move(content).str();
}

std::string ReadTextFile(const std::string& file_name) {
    const std::string bytes = ReadFileBytes(file_name);
    std::string text;
    // Reserves room for roughly one added CR per sixteen bytes plus a final line break, to limit
    // regrowth.
    text.reserve(bytes.size() + bytes.size() / 16 + 2);
    // A line ends at LF, CR LF or a lone CR; each becomes CR LF.
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            // For example, "a\rb\r\nc" becomes "a\r\nb\r\nc\r\n": the CR LF pair is consumed as a
            // single line end.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            text += "\r\n";
        } else if (c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    // An empty file stays empty; otherwise the last line gets its line break.
    if (!text.empty() && !text.ends_with("\r\n")) {
        text += "\r\n";
    }
    return text;
}

void WriteFileAtomically(const std::string& file_name, const std::string& content) {
    const std::string temp_name = file_name + ".tmp";
    struct stat existing {};
    // The new file keeps the permission bits of the file it replaces, or 0644 when there is none.
    const mode_t mode = stat(file_name.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    const int fd = open(temp_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        throw EFileError(ErrorText("Cannot write file", file_name, errno));
    }
    size_t written = 0;
    // write may store fewer bytes than asked, so the loop continues from where it stopped, and an
    // interrupted call is retried.
    while (written < content.size()) {
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error_number = errno;
            close(fd);
            unlink(temp_name.c_str());
            throw EFileError(ErrorText("Cannot write file", file_name, error_number));
        }
        written += static_cast<size_t>(n);
    }
    // The data is flushed to disk before the rename, so the name then holds either the old content
    // or the complete new content.
    if (fsync(fd) != 0 || close(fd) != 0) {
        const int error_number = errno;
        unlink(temp_name.c_str());
        throw EFileError(ErrorText("Cannot write file", file_name, error_number));
    }
    // rename replaces the target in one step within one folder, and the ".tmp" name keeps the
    // temporary file in the target's folder.
    if (std::rename(temp_name.c_str(), file_name.c_str()) != 0) {
        const int error_number = errno;
        unlink(temp_name.c_str());
        throw EFileError(ErrorText("Cannot write file", file_name, error_number));
    }
}

bool FileExists(const std::string& file_name) {
    struct stat info {};
    // Anything that exists and is not a directory counts as a file, special files included.
    return stat(file_name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace support
