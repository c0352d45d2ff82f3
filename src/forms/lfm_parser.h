#pragma once
// TLfmParser turns one stored form definition (nested "object ... end" blocks with property
// lines) into a TovForm tree. One parser can parse many texts in turn; each Parse starts afresh.
// Unknown properties are passed over so that texts of newer designer versions still load.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "forms/components.h"

namespace forms {

// A syntax error in a definition. The message is translated and carries no position.
class ELfmParserError : public std::runtime_error {
public:
    enum Code {
        kUnknownToken = 0,
        kUnknownObject = 1,
        kUnexpectedEof = 2,
        kAssignmentExpected = 3,
        kNestedTooDeep = 4,  // objects nested deeper than kMaxLfmDepth
    };
    ELfmParserError(int error_code, const std::string& message)
        : std::runtime_error(message), ErrorCode(error_code) {}
    int ErrorCode;
};

// A property value that is not a number where one is needed ("'1x' is not a valid integer
// value"). The message names the bad value.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Deeper nesting than any designer writes; the limit keeps a broken text from exhausting the
// stack here and in the recursive walks over the tree.
constexpr int kMaxLfmDepth = 64;

class TLfmParser {
public:
    // The root form of the text, or nullptr when the text does not begin with "object" or its
    // top object is not a form. Throws ELfmParserError or EConvertError; nothing built for the
    // text survives an exception.
    std::unique_ptr<TovForm> Parse(std::string_view text);
};

}  // namespace forms
