#include "forms/lfm_tokenizer.h"

namespace forms {
namespace {

bool IsDigit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}
bool IsLetter(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_';
}
bool IsNumberByte(unsigned char byte) {
    return IsDigit(byte) || byte == '+' || byte == '-' || byte == '.' || byte == 'E' || byte == 'e';
}
bool IsIdentifierByte(unsigned char byte) {
    return IsLetter(byte) || IsDigit(byte) || byte == '.';
}
bool IsBlank(unsigned char byte) {
    return byte == 9 || byte == 10 || byte == 13 || byte == 32;
}

}  // namespace

TLfmToken TLfmTokenizer::Next() {
    while (!AtEnd() && IsBlank(Byte()))
        ++position_;
    if (AtEnd())
        return {};
    const unsigned char first = Byte();
    if (first == '\'' || first == '#')
        return {TLfmTokenKind::String, ReadString()};
    if (first == '-' || IsDigit(first))
        return {TLfmTokenKind::Number, ReadRun(IsNumberByte)};
    if (IsLetter(first))
        return {TLfmTokenKind::Identifier, ReadRun(IsIdentifierByte)};
    if (first == '[')
        return {TLfmTokenKind::Set, ReadUpTo(']')};
    if (first == '{')
        return {TLfmTokenKind::Binary, ReadUpTo('}')};
    ++position_;
    return {TLfmTokenKind::Char, std::string(1, static_cast<char>(first))};
}

std::string TLfmTokenizer::ReadRun(bool (*accepts)(unsigned char)) {
    const size_t start = position_;
    while (!AtEnd() && accepts(Byte()))
        ++position_;
    return std::string(text_.substr(start, position_ - start));
}

// The raw content between the opening byte and the closing one; no nesting.
std::string TLfmTokenizer::ReadUpTo(char closing) {
    const size_t start = position_ + 1;
    const size_t end = text_.find(closing, start);
    const size_t stop = end == std::string_view::npos ? text_.size() : end;
    position_ = end == std::string_view::npos ? text_.size() : end + 1;
    return std::string(text_.substr(start, stop - start));
}

// True when the run holds the whole code (#13, not the start of #1300) at index.
bool IsWholeCode(std::string_view run, size_t index, std::string_view code) {
    if (run.compare(index, code.size(), code) != 0)
        return false;
    const size_t after = index + code.size();
    return after >= run.size() || !IsDigit(static_cast<unsigned char>(run[after]));
}

// A run of character codes: only #13 and #10 are decoded, every other code (#1057) stays as
// written.
void TLfmTokenizer::AppendCharCodes(std::string& out) {
    const size_t start = position_;
    while (!AtEnd() && Byte() != '\'' && Byte() >= 32)
        ++position_;
    const std::string_view run = text_.substr(start, position_ - start);
    for (size_t index = 0; index < run.size(); ++index) {
        if (IsWholeCode(run, index, "#13")) {
            out += '\r';
            index += 2;
        } else if (IsWholeCode(run, index, "#10")) {
            out += '\n';
            index += 2;
        } else {
            out += run[index];
        }
    }
}

// Quoted parts and character codes up to the end of the line. Text after a closing quote is
// part of the string, a doubled quote gives one quote.
std::string TLfmTokenizer::ReadString() {
    std::string out;
    if (Byte() == '\'')
        ++position_;
    while (!AtEnd()) {
        if (Byte() == '#')
            AppendCharCodes(out);
        if (!AtEnd() && Byte() == '\'') {
            ++position_;
            if (!AtEnd() && Byte() == '#')
                continue;
        }
        if (AtEnd() || Byte() == 10 || Byte() == 13)
            break;
        out += static_cast<char>(Byte());
        ++position_;
    }
    ++position_;  // the line break that ended the string
    return out;
}

}  // namespace forms
