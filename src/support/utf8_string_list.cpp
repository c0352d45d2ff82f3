/*
 * Lower-cases and upper-cases UTF-8 texts and compares them without regard to case. Pure ASCII
 * texts take a byte-by-byte path. Any other text goes through an ICU case map for the root locale,
 * opened once per thread and kept for the thread's life. The comparison lower-cases both texts and
 * compares their bytes, giving -1, 0 or 1.
 */
#include "support/utf8_string_list.h"

#include <unicode/ucasemap.h>
#include <unicode/utypes.h>

#include <memory>
#include <stdexcept>

namespace support {

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiLower(char c) {
    // Adding 32 maps 'A'..'Z' onto 'a'..'z' in ASCII; every other byte passes unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

struct TCaseMapCloser {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// The root locale: no Turkish dotless i or other language rules, the same mapping everywhere.
UCaseMap* RootCaseMap() {
    // thread_local gives each thread its own map, opened on first use and closed by the deleter
    // when that thread ends.
    thread_local std::unique_ptr<UCaseMap, TCaseMapCloser> map = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCaseMap, TCaseMapCloser> created(ucasemap_open("", 0, &status));
        if (U_FAILURE(status)) {
            // The exception leaves the thread_local uninitialized, so the next call on this thread
            // tries to open the map again.
            throw std::runtime_error("cannot open the Unicode case map");
        }
        return created;
    }();
    return map.get();
}

using TCaseFunction = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t,
                                  UErrorCode*);

// ICU copies ill-formed bytes unchanged, so no stored text is altered beyond its letters.
std::string MapCase(std::string_view text, TCaseFunction function) {
    const auto length = static_cast<int32_t>(text.size());
    // Eight spare bytes cover small growth, so most texts need a single call; the mapped length
    // comes back as the return value.
    std::string result(text.size() + 8, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = function(RootCaseMap(), result.data(), static_cast<int32_t>(result.size()),
                              text.data(), length, &status);
    // On overflow ICU still reports the full length needed, so the buffer is resized to exactly
    // that length and the mapping runs again.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.assign(static_cast<size_t>(needed), '\0');
        status = U_ZERO_ERROR;
        needed = function(RootCaseMap(), result.data(), static_cast<int32_t>(result.size()),
                          text.data(), length, &status);
    }
    // When the output fills the buffer exactly, ICU writes no terminating NUL and only warns, so
    // that status is not treated as a failure.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        throw std::runtime_error(std::string("Unicode case mapping failed: ") +
                                 u_errorName(status));
    }
    // Cuts the string to the mapped length, dropping the spare bytes.
    result.resize(static_cast<size_t>(needed));
    return result;
}

int Sign(int value) {
    // Folds any int to -1, 0 or 1: -7 gives 0 - 1 = -1.
    return (value > 0) - (value < 0);
}

}  // namespace

std::string Utf8Lower(std::string_view text) {
    // Non-ASCII text goes to ICU, whose result may differ in byte length from the input; MapCase
    // sizes its buffer for that.
    if (IsAscii(text)) {
        std::string result(text);
        std::transform(result.begin(), result.end(), result.begin(), AsciiLower);
        return result;
    }
    return MapCase(text, ucasemap_utf8ToLower);
}

std::string Utf8Upper(std::string_view text) {
    if (IsAscii(text)) {
        std::string result(text);
        std::transform(result.begin(), result.end(), result.begin(), AsciiUpper);
        return result;
    }
    return MapCase(text, ucasemap_utf8ToUpper);
}

int Utf8CompareText(std::string_view a, std::string_view b) {
    // When both texts are ASCII, letters compare by their lower-case forms, so "abc" equals "ABC".
    if (IsAscii(a) && IsAscii(b)) {
        const size_t common = std::min(a.size(), b.size());
        for (size_t i = 0; i < common; ++i) {
            const char left = AsciiLower(a[i]);
            const char right = AsciiLower(b[i]);
            if (left != right) {
                return left < right ? -1 : 1;
            }
        }
        // After a common prefix the shorter text sorts first: a longer a gives 1 - 0 = 1, a
        // shorter a gives 0 - 1 = -1, and equal sizes give 0.
        return Sign(static_cast<int>(a.size() > b.size()) - static_cast<int>(a.size() < b.size()));
    }
    // UTF-8 byte order is code point order, so the lower-cased texts compare as bytes.
    return Sign(Utf8Lower(a).compare(Utf8Lower(b)));
}

bool Utf8SameText(std::string_view a, std::string_view b) {
    return Utf8CompareText(a, b) == 0;
}

}  // namespace support
