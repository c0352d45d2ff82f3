/*
 * Maps static targets to files on disk. The kind and cache name come from the target's prefix.
 * ResolveStaticFile refuses NUL bytes and ".." segments, then makes both the file and the root
 * canonical and accepts only a regular file strictly inside the root.
 */
#include "host/static_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

namespace fs = std::filesystem;

bool HasParentSegment(std::string_view path) {
    // Checks each '/'-separated segment in turn, so "a/../b" yields a, .., b and is refused. The
    // <= in the loop lets the last segment be checked, even when it is empty.
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (path.substr(start, slash - start) == "..")
            return true;
        start = slash + 1;
    }
    return false;
}

// `path` lies inside `root`, both canonical.
bool IsInside(const fs::path& path, const fs::path& root) {
    const auto [root_end, path_at] =
        std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    // Every component of the root must match, and the path must have at least one more, so the
    // root folder itself is not inside.
    return root_end == root.end() && path_at != path.end();
}

}  // namespace

TStaticKind StaticKindOf(std::string_view target) {
    if (target.starts_with("/img/"))
        return TStaticKind::Image;
    if (target.starts_with("/cache/"))
        return TStaticKind::Cache;
    return TStaticKind::None;
}

std::string CacheNameOfTarget(std::string_view target) {
    constexpr std::string_view kPrefix = "/cache/";
    if (!target.starts_with(kPrefix))
        return {};
    const std::string_view rest = target.substr(kPrefix.size());
    const std::size_t slash = rest.find('/');
    // "/cache/abc.docx" has no second slash, so it gives an empty name.
    if (slash == std::string_view::npos)
        return {};
    return std::string(rest.substr(0, slash));
}

std::optional<std::string> ResolveStaticFile(std::string_view target, const std::string& app_path,
                                             const std::string& allowed_root) {
    if (!target.starts_with('/') || target.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view relative = target.substr(1);
    if (HasParentSegment(relative))
        return std::nullopt;
    // Joined as text: fs::path's operator/ would let an absolute part replace the folder.
    std::string joined = app_path;
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += relative;
    std::error_code error;
    // canonical fails for a missing file and resolves symbolic links, so a link is checked where
    // it points.
    const fs::path file = fs::canonical(joined, error);
    if (error)
        return std::nullopt;
    // The root is made canonical too, so both paths are compared component by component in the
    // same form.
    const fs::path root = fs::canonical(allowed_root, error);
    if (error || !IsInside(file, root))
        return std::nullopt;
    if (!fs::is_regular_file(file, error))
        return std::nullopt;
    return file.string();
}

}  // namespace host
