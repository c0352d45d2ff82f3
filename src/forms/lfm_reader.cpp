/*
 * Reads multi-token property values from the token stream and turns an early end of text into a
 * parser error. ThrowLfmError looks up the translated text for an error code and throws. Every
 * reader loop pulls its tokens through NextOrFail, so a missing closing token ends in that error
 * instead of a loop that never stops.
 */
#include "forms/lfm_reader.h"

#include "forms/lfm_parser.h"
#include "forms/lfm_texts.h"
#include "forms/lfm_values.h"

namespace forms {

void ThrowLfmError(int error_code) {
    // The array is indexed directly by error_code, so its entries must stay in the order of the
    // error codes.
    static constexpr const support::TResourceString* kTexts[] = {
        &rs::unknowntoken, &rs::unknownobject, &rs::unexpectedeof, &rs::propassignexpected,
        &rs::objectstoodeep};
    throw ELfmParserError(error_code, support::Tr(*kTexts[error_code]));
}

TLfmToken TLfmReader::NextOrFail() {
    TLfmToken token = tokens_.Next();
    if (token.Kind == TLfmTokenKind::End)
        ThrowLfmError(ELfmParserError::kUnexpectedEof);
    return token;
}

void TLfmReader::ReadStrings(TStringList& list) {
    for (;;) {
        TLfmToken token = NextOrFail();
        if (token.IsChar(')'))
            return;
        if (token.Kind != TLfmTokenKind::String)
            ThrowLfmError(ELfmParserError::kUnknownToken);
        list.push_back(std::move(token.Text));
    }
}

void TLfmReader::ReadColumns(TovColumnList& columns) {
    for (;;) {
        const TLfmToken token = NextOrFail();
        if (token.IsChar('>'))
            return;
        // Tokens other than the word item between '<' and '>' are passed over.
        if (!token.IsWord("item"))
            continue;
        ReadColumn(*columns.Add(std::make_unique<TovColumn>()));
    }
}

void TLfmReader::ReadColumn(TovColumn& column) {
    for (;;) {
        const TLfmToken name = NextOrFail();
        if (name.IsWord("end"))
            return;
        if (!NextOrFail().IsChar('='))
            ThrowLfmError(ELfmParserError::kAssignmentExpected);
        const TLfmToken value = NextOrFail();
        // Tag becomes FieldId; a column property outside these four names is consumed as name, '='
        // and one value token, then dropped.
        if (name.Text == "Tag") {
            column.FieldId = LfmToInteger(value.Text);
        } else if (name.Text == "Width") {
            column.Width = LfmToInteger(value.Text);
        } else if (name.Text == "Visible") {
            column.Visible = LfmToBoolean(value.Text);
        } else if (name.Text == "Title.Caption") {
            column.Caption = value.Text;
        }
    }
}

void TLfmReader::SkipValue(const TLfmToken& value) {
    char closing = 0;
    if (value.IsChar('('))
        closing = ')';
    if (value.IsChar('<'))
        closing = '>';
    if (closing == 0)
        return;  // a single token
    // Stops at the first closing Char token without counting nesting. A string token whose text is
    // ')' does not stop it, because IsChar also checks the kind.
    while (!NextOrFail().IsChar(closing)) {
    }
}

}  // namespace forms
