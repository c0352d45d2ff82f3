#pragma once
// Conversions of property value texts in form definitions. Numbers are read with "." as the
// decimal separator whatever the locale; a text that is not a number raises EConvertError
// naming it.

#include <optional>
#include <string>
#include <string_view>

#include "forms/components.h"

namespace forms {

int LfmToInteger(std::string_view text);
double LfmToFloat(std::string_view text);
// True exactly for "True".
bool LfmToBoolean(std::string_view text);
// A color name (any ASCII case) or an integer.
TColor LfmToColor(std::string_view text);
// The color of a name of the platform's color table, when it is one.
std::optional<TColor> ColorByName(std::string_view name);
// Style bits of a set text such as "fsBold, fsItalic"; unknown elements are ignored.
int LfmFontStyle(std::string_view set_text);
std::optional<TPenStyle> LfmPenStyle(std::string_view text);
TShapeKind LfmShapeKind(std::string_view text);
// Pairs of hexadecimal digits; bytes up to 32 between them are skipped.
std::string LfmDecodeHex(std::string_view text);
// "3;0|5;1": column index, ";", "1" for descending; appended to the list.
void LfmReadSortCols(std::string_view text, TovSortColList& sort_cols);

}  // namespace forms
