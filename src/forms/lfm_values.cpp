/*
 * Turns property value texts of form definitions into integers, floats, booleans, colors, font
 * style bits, pen and shape kinds, raw bytes and sort column lists. An invalid number throws
 * EConvertError, and Message puts the offending text into its translated message. A color name is
 * looked up in any ASCII case, first in the fixed and system table, then among the single theme
 * names, then in the computed theme groups, and only after that is the text read as an integer.
 * Set and list texts are split with one loop pattern that also reads the part after the last
 * separator.
 */
#include "forms/lfm_values.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "forms/lfm_parser.h"
#include "forms/lfm_texts.h"

namespace forms {
namespace {

// Translates the resource string and puts value in place of its first "%s" only; a format without
// "%s" comes back translated and otherwise unchanged.
std::string Message(const support::TResourceString& format, std::string_view value) {
    std::string text = support::Tr(format);
    const size_t marker = text.find("%s");
    if (marker != std::string::npos)
        text.replace(marker, 2, value);
    return text;
}

// Only the ASCII letters A to Z are folded; every other byte, UTF-8 bytes included, must match
// exactly, and texts of different lengths never match.
bool SameAsciiText(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (size_t index = 0; index < left.size(); ++index) {
        char a = left[index];
        char b = right[index];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

struct TNamedColor {
    std::string_view Name;
    TColor Value;
};

// System colors lie above 0x80000000 with the index added, so System(15) is 0x8000000F.
constexpr TColor System(int index) {
    return static_cast<TColor>(0x80000000u + index);
}

// ColorByName searches this table first, so a name here wins over both theme tables.
constexpr std::array<TNamedColor, 53> kFixedAndSystemColors{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", kColorNone},
    {"clDefault", kColorDefault},
    {"clScrollBar", System(0)},
    {"clBackground", System(1)},
    {"clActiveCaption", System(2)},
    {"clInactiveCaption", System(3)},
    {"clMenu", System(4)},
    {"clWindow", System(5)},
    {"clWindowFrame", System(6)},
    {"clMenuText", System(7)},
    {"clWindowText", System(8)},
    {"clCaptionText", System(9)},
    {"clActiveBorder", System(10)},
    {"clInactiveBorder", System(11)},
    {"clAppWorkspace", System(12)},
    {"clHighlight", System(13)},
    {"clHighlightText", System(14)},
    {"clBtnFace", System(15)},
    {"clBtnShadow", System(16)},
    {"clGrayText", System(17)},
    {"clBtnText", System(18)},
    {"clInactiveCaptionText", System(19)},
    {"clBtnHighlight", System(20)},
    {"cl3DDkShadow", System(21)},
    {"cl3DLight", System(22)},
    {"clInfoText", System(23)},
    {"clInfoBk", System(24)},
    {"clHotLight", System(26)},
    {"clGradientActiveCaption", System(27)},
    {"clGradientInactiveCaption", System(28)},
    {"clMenuHighlight", System(29)},
    {"clMenuBar", System(30)},
    {"clForm", System(31)},
}};

// Single theme names with fixed negative values, checked before the computed theme groups.
constexpr std::array<TNamedColor, 12> kThemeColors{{
    {"clForeground", -1},
    {"clButton", -2},
    {"clLight", -3},
    {"clMidlight", -4},
    {"clDark", -5},
    {"clMid", -6},
    {"clText", -7},
    {"clBrightText", -8},
    {"clButtonText", -9},
    {"clBase", -10},
    {"clShadow", -12},
    {"clHighlightedText", -14},
}};

// The roles of the three theme groups, in the order of their values.
constexpr std::array<std::string_view, 14> kThemeRoles{
    "Foreground", "Button",     "Light", "Midlight",   "Dark",   "Mid",       "Text",
    "BrightText", "ButtonText", "Base",  "Background", "Shadow", "Highlight", "HighlightedText"};

struct TThemeGroup {
    std::string_view Prefix;
    int Base;      // the value of the first role is Base - 1
    size_t Roles;  // the "clActive" group stops at Highlight
};
constexpr std::array<TThemeGroup, 3> kThemeGroups{
    {{"clNormal", -32, 14}, {"clDisabled", -64, 14}, {"clActive", -96, 13}}};

// Matches a group prefix in any ASCII case, then compares the rest with the first Roles entries of
// kThemeRoles; "clDisabledText" has prefix "clDisabled" and role "Text" at index 6, giving -64 - 6
// - 1 = -71, while "clActiveHighlightedText" gives nullopt because index 13 is past the 13 roles
// of clActive.
std::optional<TColor> ThemeGroupColor(std::string_view name) {
    for (const TThemeGroup& group : kThemeGroups) {
        // A name no longer than the prefix leaves no role to match, so that group is skipped.
        if (name.size() <= group.Prefix.size() ||
            !SameAsciiText(name.substr(0, group.Prefix.size()), group.Prefix)) {
            continue;
        }
        const std::string_view role = name.substr(group.Prefix.size());
        for (size_t index = 0; index < group.Roles; ++index) {
            if (SameAsciiText(role, kThemeRoles[index])) {
                return group.Base - static_cast<int>(index) - 1;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// Takes an optional '+' (from_chars takes only '-'), then digits that must fill the rest of the
// text and fit in int32; "", "+-5", " 7", "12abc" and "2147483648" all throw EConvertError naming
// the original text.
int LfmToInteger(std::string_view text) {
    std::string_view digits = text;
    const bool plus = !digits.empty() && digits.front() == '+';
    if (plus)
        digits.remove_prefix(1);
    int64_t value = 0;
    const char* last = digits.data() + digits.size();
    // Parsing into int64 lets the range test below reject values just outside int32; a value too
    // large even for int64 makes from_chars report an error, which also throws.
    const auto [end, error] = std::from_chars(digits.data(), last, value);
    const bool whole =
        !digits.empty() && !(plus && digits.front() == '-') && error == std::errc{} && end == last;
    if (!whole || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        throw EConvertError(Message(rs::invalidinteger, text));
    }
    return static_cast<int>(value);
}

// Handles '+' as LfmToInteger does; "+.5" gives 0.5, and "1,5" throws because from_chars stops at
// the ',' and the text is not used up.
double LfmToFloat(std::string_view text) {
    std::string_view number = text;
    const bool plus = !number.empty() && number.front() == '+';
    if (plus)
        number.remove_prefix(1);
    // from_chars would also take "inf" and "nan", which are no numbers here.
    const bool starts_well =
        !number.empty() && ((number.front() == '-' && !plus) || number.front() == '.' ||
                            (number.front() >= '0' && number.front() <= '9'));
    double value = 0;
    if (starts_well) {
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), value);
        // The whole text must be used up; a trailing character or an out-of-range value falls
        // through to the throw.
        if (error == std::errc{} && end == number.data() + number.size())
            return value;
    }
    throw EConvertError(Message(rs::invalidfloat, text));
}

// Any other text, including "true" and "", gives false rather than an error.
bool LfmToBoolean(std::string_view text) {
    return text == "True";
}

// The first match wins, so the search order is fixed and system names, single theme names, then
// the computed groups.
std::optional<TColor> ColorByName(std::string_view name) {
    for (const TNamedColor& color : kFixedAndSystemColors) {
        if (SameAsciiText(name, color.Name))
            return color.Value;
    }
    for (const TNamedColor& color : kThemeColors) {
        if (SameAsciiText(name, color.Name))
            return color.Value;
    }
    return ThemeGroupColor(name);
}

// A text that is neither a known name nor an int32 integer, such as "clUnknown", throws
// EConvertError from LfmToInteger.
TColor LfmToColor(std::string_view text) {
    if (const std::optional<TColor> color = ColorByName(text))
        return *color;
    return LfmToInteger(text);
}

// Splits at commas, trims bytes up to 32 from both ends of each element and ORs the bit of each
// exact, case-sensitive name, so "fsBold, fsUnderline" gives kFontBold | kFontUnderline; repeated
// names change nothing, and "" gives 0.
int LfmFontStyle(std::string_view set_text) {
    static constexpr std::pair<std::string_view, int> kStyles[] = {{"fsBold", kFontBold},
                                                                   {"fsItalic", kFontItalic},
                                                                   {"fsStrikeOut", kFontStrikeOut},
                                                                   {"fsUnderline", kFontUnderline}};
    int bits = 0;
    size_t start = 0;
    // The <= also reads the piece after the last comma, or the whole text when it has none; start
    // then becomes size + 1 and the loop ends.
    while (start <= set_text.size()) {
        size_t comma = set_text.find(',', start);
        if (comma == std::string_view::npos)
            comma = set_text.size();
        std::string_view element = set_text.substr(start, comma - start);
        while (!element.empty() && static_cast<unsigned char>(element.front()) <= 32) {
            element.remove_prefix(1);
        }
        while (!element.empty() && static_cast<unsigned char>(element.back()) <= 32) {
            element.remove_suffix(1);
        }
        for (const auto& [name, bit] : kStyles) {
            if (element == name)
                bits |= bit;
        }
        start = comma + 1;
    }
    return bits;
}

// The position in kNames is cast to TPenStyle, so this list must keep the enum's order; an unknown
// or differently cased name gives nullopt.
std::optional<TPenStyle> LfmPenStyle(std::string_view text) {
    static constexpr std::string_view kNames[] = {"psSolid",   "psDash",       "psDot",
                                                  "psDashDot", "psDashDotDot", "psInsideFrame",
                                                  "psPattern", "psClear"};
    for (size_t index = 0; index < std::size(kNames); ++index) {
        if (text == kNames[index])
            return static_cast<TPenStyle>(index);
    }
    return std::nullopt;
}

// Casts the position in kNames to TShapeKind as LfmPenStyle does; an unknown name falls back to
// Rectangle instead of failing.
TShapeKind LfmShapeKind(std::string_view text) {
    static constexpr std::string_view kNames[] = {"stRectangle",      "stSquare",  "stRoundRect",
                                                  "stRoundSquare",    "stEllipse", "stCircle",
                                                  "stSquaredDiamond", "stDiamond", "stTriangle"};
    for (size_t index = 0; index < std::size(kNames); ++index) {
        if (text == kNames[index])
            return static_cast<TShapeKind>(index);
    }
    return TShapeKind::Rectangle;
}

namespace {
// The value 0 to 15 of one hexadecimal digit in either case, or -1 for any other character.
int HexDigit(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}
}  // namespace

// Whitespace is skipped only before a pair: "4A 0b\n" gives the bytes 0x4A and 0x0B, while "4 A"
// stops at the pair "4 " and gives an empty result.
std::string LfmDecodeHex(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (size_t index = 0; index < text.size(); ++index) {
        if (static_cast<unsigned char>(text[index]) <= 32)
            continue;
        // A broken pair or a lone last digit ends the data: what follows cannot be image bytes.
        if (index + 1 >= text.size())
            break;
        const int high = HexDigit(text[index]);
        const int low = HexDigit(text[index + 1]);
        if (high < 0 || low < 0)
            break;
        bytes += static_cast<char>(high * 16 + low);
        // Together with the loop's own step, this moves past both digits of the pair.
        ++index;
    }
    return bytes;
}

// Splits at '|' with the same loop as LfmFontStyle and appends entries in order, without clearing
// the list first; entries added before an exception stay. "7;1|" adds column 7 descending, and the
// empty entry after the '|' is skipped.
void LfmReadSortCols(std::string_view text, TovSortColList& sort_cols) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string_view::npos)
            bar = text.size();
        const std::string_view entry = text.substr(start, bar - start);
        start = bar + 1;
        if (entry.empty())
            continue;  // "" (no sort order) or a trailing "|"
        const size_t semicolon = entry.find(';');
        // An entry without ';' throws the invalid-integer message naming that entry.
        if (semicolon == std::string_view::npos) {
            throw EConvertError(Message(rs::invalidinteger, entry));
        }
        // The index is parsed before Add, so an entry such as "x;1" throws without appending an
        // item.
        const int column_index = LfmToInteger(entry.substr(0, semicolon));
        TovSortCol* sort_col = sort_cols.Add();
        sort_col->ColumnIndex = column_index;
        // Only the character right after ';' counts: "3;1" and "3;10" are descending, "3;" and
        // "3;0" ascending.
        sort_col->Desc = semicolon + 1 < entry.size() && entry[semicolon + 1] == '1';
    }
}

}  // namespace forms
