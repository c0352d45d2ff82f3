#pragma once
// TLfmReader: the token stream of one definition with the multi-token value readers (string
// lists, grid column collections) and the skipping of unknown values. Every read that meets the
// end of the text raises "Unexpected end of file", so no loop can run past it.

#include <string_view>

#include "forms/components.h"
#include "forms/lfm_tokenizer.h"

namespace forms {

[[noreturn]] void ThrowLfmError(int error_code);

class TLfmReader {
public:
    explicit TLfmReader(std::string_view text) : tokens_(text) {}

    TLfmToken Next() { return tokens_.Next(); }
    // The next token; the end of the text is error 2.
    TLfmToken NextOrFail();
    size_t Position() const { return tokens_.Position(); }
    void SetPosition(size_t position) { tokens_.SetPosition(position); }

    // After "(": string tokens up to ")", appended to the list.
    void ReadStrings(TStringList& list);
    // After "<": "item ... end" blocks up to ">", each appended as a column.
    void ReadColumns(TovColumnList& columns);
    // Passes over the rest of an unknown property's value whose first token was given.
    void SkipValue(const TLfmToken& value);

private:
    void ReadColumn(TovColumn& column);

    TLfmTokenizer tokens_;
};

}  // namespace forms
