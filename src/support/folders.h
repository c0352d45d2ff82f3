#pragma once
// The program's folders and the few file operations every subsystem uses. All folder results
// are UTF-8 paths ending with "/". AppPath is the site folder (`serve --root DIR`, default
// the executable's folder); it is set once at start-up, before any other thread runs.

#include <string>

#include "support/file_utils.h"

namespace support {

const std::string& AppPath();
// Sets the program folder; a missing trailing "/" is added.
void SetAppPath(std::string path);

std::string HtmlPath();  // AppPath + "html/"
std::string
TemplatesPath();  // the Templates setting (read on every call) or AppPath + "templates/"
// AppPath + "cache/", plus sub + "/" when sub is not empty (the folder of one session).
std::string CachePath(const std::string& sub = "");

// The path unchanged when it is absolute ("X:..." or "/..."), otherwise AppPath + path.
std::string ResolvePath(const std::string& path);
// The name unchanged when no such file exists, else the first free "<folder>/<n>-<file name>".
std::string UniqueFileName(const std::string& file_name);

// True when the path is absolute for the Templates setting: "X:/", "X:\", or starting with
// "/" or "\\".
bool IsAbsolutePath(const std::string& path);

}  // namespace support
