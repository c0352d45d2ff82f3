#pragma once
// Whole-file helpers. Text files are UTF-8.

#include <stdexcept>
#include <string>

namespace support {

// A file could not be opened, read or written. The message names the file.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file as lines joined with CR LF after every line (a last line without a line
// break gets one). Throws EFileError when the file cannot be opened.
std::string ReadTextFile(const std::string& file_name);

// The file's bytes unchanged. Throws EFileError.
std::string ReadFileBytes(const std::string& file_name);

// Replaces the file in one step (a temporary file beside it, then rename), so that a reader
// never sees half a file. Throws EFileError.
void WriteFileAtomically(const std::string& file_name, const std::string& content);

bool FileExists(const std::string& file_name);
bool DirectoryExists(const std::string& path);

}  // namespace support
