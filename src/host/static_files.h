#pragma once
// Where a static target ("/img/..." or "/cache/<name>/...") lies on disk. The target is used
// as sent: no "%" decoding, and a query string stays part of the file name. Whatever the
// target says, the answer is a regular file inside the allowed folder or nothing: ".."
// segments are refused, and symbolic links are followed before the check, so a link that
// leaves the folder is refused too.

#include <optional>
#include <string>
#include <string_view>

namespace host {

enum class TStaticKind { None, Image, Cache };

// Which static folder the target addresses ("/img/..." or "/cache/...").
TStaticKind StaticKindOf(std::string_view target);

// For "/cache/<name>/...": <name>; empty otherwise.
std::string CacheNameOfTarget(std::string_view target);

// The file that `target` names as a path below `app_path` ("/img/a.png" gives
// app_path + "img/a.png"), when it is a regular file inside `allowed_root` (a folder, with
// or without a trailing "/"); otherwise nothing.
std::optional<std::string> ResolveStaticFile(std::string_view target, const std::string& app_path,
                                             const std::string& allowed_root);

}  // namespace host
