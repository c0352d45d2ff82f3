#pragma once
// The tokenizer of stored form definitions: one token per call, no look-ahead beyond a single
// saved position (the parser steps back once after a nameless object header).

#include <cstddef>
#include <string>
#include <string_view>

namespace forms {

enum class TLfmTokenKind { End, String, Number, Identifier, Set, Binary, Char };

struct TLfmToken {
    TLfmTokenKind Kind = TLfmTokenKind::End;
    std::string Text;

    // Punctuation and keywords match only tokens of their own kind, so a string whose text
    // happens to be ")" or "end" is never taken for one.
    bool IsChar(char symbol) const {
        return Kind == TLfmTokenKind::Char && Text.size() == 1 && Text[0] == symbol;
    }
    bool IsWord(std::string_view word) const {
        return Kind == TLfmTokenKind::Identifier && Text == word;
    }
};

class TLfmTokenizer {
public:
    explicit TLfmTokenizer(std::string_view text) : text_(text) {}

    TLfmToken Next();
    size_t Position() const { return position_; }
    void SetPosition(size_t position) { position_ = position; }

private:
    bool AtEnd() const { return position_ >= text_.size(); }
    unsigned char Byte() const { return static_cast<unsigned char>(text_[position_]); }
    std::string ReadRun(bool (*accepts)(unsigned char));
    std::string ReadUpTo(char closing);
    std::string ReadString();
    void AppendCharCodes(std::string& out);

    std::string_view text_;
    size_t position_ = 0;  // next unread byte
};

}  // namespace forms
