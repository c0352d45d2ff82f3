/*
 * Holds the site folder and derives the other program folders from it, each ending with a
 * delimiter. The folder lives in a function-local static that SetAppPath normalizes. TemplatesPath
 * reads the Templates setting on every call. ResolvePath and UniqueFileName turn names into paths
 * under AppPath or into free file names.
 */
#include "support/folders.h"

#include <cctype>

#include "support/settings.h"

namespace support {

namespace {

std::string& StoredAppPath() {
    // Until SetAppPath is called, paths are relative to the working directory.
    static std::string path = "./";
    return path;
}

bool IsDelimiter(char c) {
    return c == '/' || c == '\\';
}

std::string WithDelimiter(std::string path) {
    // A trailing backslash also counts, so "C:\site\" is kept as it is; an empty path becomes "/".
    if (path.empty() || !IsDelimiter(path.back())) {
        path += '/';
    }
    return path;
}

}  // namespace

const std::string& AppPath() {
    return StoredAppPath();
}

void SetAppPath(std::string path) {
    StoredAppPath() = WithDelimiter(std::move(path));
}

std::string HtmlPath() {
    return AppPath() + "html/";
}

bool IsAbsolutePath(const std::string& path) {
    const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                       path[1] == ':' && IsDelimiter(path[2]);
    const bool network = path.size() >= 2 && IsDelimiter(path[0]) && IsDelimiter(path[1]);
    // On Linux a single leading "/" is the root: such a path is absolute too.
    const bool root = !path.empty() && path[0] == '/';
    return drive || network || root;
}

std::string TemplatesPath() {
    const std::string templates = AppSettings().CurrentTemplates();
    if (templates.empty()) {
        return AppPath() + "templates/";
    }
    // A relative value such as "print" becomes AppPath + "print/".
    if (IsAbsolutePath(templates)) {
        return WithDelimiter(templates);
    }
    return WithDelimiter(AppPath() + templates);
}

std::string CachePath(const std::string& sub) {
    std::string path = AppPath() + "cache/";
    if (!sub.empty()) {
        path += sub + "/";
    }
    return path;
}

std::string ResolvePath(const std::string& path) {
    const size_t colon = path.find(':');
    const size_t slash = path.find('/');
    // "C:x" (colon second) and "/x" are kept. Unlike IsAbsolutePath, this joins a path with a
    // leading backslash to AppPath.
    if (colon == 1 || slash == 0) {
        return path;
    }
    return AppPath() + path;
}

std::string UniqueFileName(const std::string& file_name) {
    if (!FileExists(file_name) && !DirectoryExists(file_name)) {
        return file_name;
    }
    const size_t delimiter = file_name.find_last_of("/\\");
    const std::string folder =
        delimiter == std::string::npos ? std::string() : file_name.substr(0, delimiter + 1);
    const std::string name =
        delimiter == std::string::npos ? file_name : file_name.substr(delimiter + 1);
    // For example, with "cache/a.txt" taken, it tries "cache/1-a.txt", then "cache/2-a.txt", until
    // one names neither a file nor a folder.
    for (int number = 1;; ++number) {
        std::string candidate = folder + std::to_string(number) + "-" + name;
        if (!FileExists(candidate) && !DirectoryExists(candidate)) {
            return candidate;
        }
    }
}

}  // namespace support
