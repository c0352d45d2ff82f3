/*
 * Assigns one parsed property line, a name and a value token, to a form component. Each component
 * class has a routine that knows its own property names, converts the token text with the Lfm
 * value converters and writes the matching member; a routine returns false for a name it does not
 * know. TLfmPropertyTarget binds a component once. It notes whether the component is a TovField
 * and picks one class routine from kClassGroups by dynamic type. Apply then tries the common
 * component properties, the field properties and that class routine, in that order. Only the
 * string list and column properties read further tokens from the reader.
 */
#include "forms/lfm_properties.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "forms/lfm_values.h"

namespace forms {
namespace {

// The designer writes pixel heights as negative numbers.
int AbsoluteHeight(int height) {
    // The value is widened to 64 bits before llabs so that INT_MIN has a magnitude that can be
    // represented, then clamped. For example, -13 gives 13, while -2147483648 gives 2147483648,
    // which is cut to 2147483647.
    const int64_t absolute = std::llabs(static_cast<int64_t>(height));
    return static_cast<int>(std::min<int64_t>(absolute, std::numeric_limits<int32_t>::max()));
}

// Properties every component has, whatever its class; Apply tries these before any other list.
bool ApplyComponent(TovComponent& target, std::string_view name, const std::string& value) {
    // Each name sets one member. Font.Height goes through AbsoluteHeight, and Font.Style is ORed
    // into the current style, so several Font.Style lines add up instead of replacing each other.
    if (name == "Left")
        target.Left = LfmToInteger(value);
    else if (name == "Top")
        target.Top = LfmToInteger(value);
    else if (name == "Width")
        target.Width = LfmToInteger(value);
    else if (name == "Height")
        target.Height = LfmToInteger(value);
    else if (name == "Color")
        target.Color = LfmToColor(value);
    else if (name == "Font.Name")
        target.Font.Name = value;
    else if (name == "Font.Height")
        target.Font.Height = AbsoluteHeight(LfmToInteger(value));
    else if (name == "Font.Color")
        target.Font.Color = LfmToColor(value);
    else if (name == "Font.Style")
        target.Font.Style |= LfmFontStyle(value);
    else if (name == "TabOrder")
        target.TabOrder = LfmToInteger(value);
    else
        return false;
    return true;
}

// Reached only when the component's dynamic type is a TovField.
bool ApplyField(TovField& target, std::string_view name, const std::string& value) {
    if (name == "Id")
        target.Id = LfmToInteger(value);
    else if (name == "FieldName")
        target.FieldName = value;
    else
        return false;
    return true;
}

bool ApplyLabel(TovLabel& target, std::string_view name, const std::string& value) {
    // One Caption line fills both Caption and LabelName with the same text.
    if (name == "Caption") {
        target.Caption = value;
        target.LabelName = value;
    } else if (name == "Expression") {
        target.Expression = value;
    } else if (name == "Alignment") {
        // Any value other than the two named ones, including taLeftJustify, gives kAlignLeft.
        target.Alignment = value == "taRightJustify" ? kAlignRight
                           : value == "taCenter"     ? kAlignCenter
                                                     : kAlignLeft;
    } else {
        return false;
    }
    return true;
}

// Expression and Required, shared by the edit kinds.
template <class TEditKind>
bool ApplyExpressionRequired(TEditKind& target, std::string_view name, const std::string& value) {
    // Serves directly as the TovEdit routine and is tried first by the calc, date and time edit
    // routines, so an Expression or Required line never reaches their own name lists.
    if (name == "Expression")
        target.Expression = value;
    else if (name == "Required")
        target.Required = LfmToBoolean(value);
    else
        return false;
    return true;
}

bool ApplyCalcEdit(TovCalcEdit& target, std::string_view name, const std::string& value) {
    if (ApplyExpressionRequired(target, name, value))
        return true;
    // MinValue and MaxValue are converted as floats, while DefaultValue keeps the raw token text.
    if (name == "Precission")
        target.Precission = LfmToInteger(value);
    else if (name == "MinValue")
        target.MinValue = LfmToFloat(value);
    else if (name == "MaxValue")
        target.MaxValue = LfmToFloat(value);
    else if (name == "DefaultValue")
        target.DefaultValue = value;
    else
        return false;
    return true;
}

bool ApplyDateEdit(TovDateEdit& target, std::string_view name, const std::string& value) {
    if (ApplyExpressionRequired(target, name, value))
        return true;
    if (name != "DateNow")
        return false;
    target.DateNow = LfmToBoolean(value);
    return true;
}

bool ApplyTimeEdit(TovTimeEdit& target, std::string_view name, const std::string& value) {
    if (ApplyExpressionRequired(target, name, value))
        return true;
    if (name == "CurTime") {
        target.CurTime = LfmToBoolean(value);
    } else if (name == "TimeFormat") {
        // Any TimeFormat text other than the two named ones falls back to kTimeFormatHH.
        target.TimeFormat = value == "ttHHMM"     ? kTimeFormatHHMM
                            : value == "ttHHMMSS" ? kTimeFormatHHMMSS
                                                  : kTimeFormatHH;
    } else {
        return false;
    }
    return true;
}

bool ApplyCheckBox(TovCheckBox& target, std::string_view name, const std::string& value) {
    if (name == "Caption")
        target.Caption = value;
    else if (name == "CheckedText")
        target.CheckedText = value;
    else if (name == "UnCheckedText")
        target.UnCheckedText = value;
    else
        return false;
    return true;
}

bool ApplyComboBox(TovComboBox& target, std::string_view name, const TLfmToken& token,
                   TLfmReader& reader) {
    const std::string& value = token.Text;
    // Items.Strings counts as handled whatever its value. Only a '(' value makes the reader
    // consume the string tokens up to ')', and they are appended to Items after any items already
    // there.
    if (name == "Items.Strings") {
        if (token.IsChar('('))
            reader.ReadStrings(target.Items);
    } else if (name == "SourceTId") {
        target.SourceTId = LfmToInteger(value);
    } else if (name == "SourceFId") {
        target.SourceFId = LfmToInteger(value);
    } else if (name == "Filter") {
        target.Filter = value;
    } else if (name == "Style") {
        // Only csDropDownList selects the list style; any other text gives kComboStyleDropDown.
        target.Style = value == "csDropDownList" ? kComboStyleDropDownList : kComboStyleDropDown;
    } else if (name == "Required") {
        target.Required = LfmToBoolean(value);
    } else if (name == "DefaultValue") {
        target.DefaultValue = value;
    } else {
        return false;
    }
    return true;
}

bool ApplyShape(TovShape& target, std::string_view name, const std::string& value) {
    if (name == "Brush.Color") {
        target.Brush.Color = LfmToColor(value);
    } else if (name == "Pen.Color") {
        target.Pen.Color = LfmToColor(value);
    } else if (name == "Pen.Style") {
        // When LfmPenStyle yields no value, the pen style keeps its current value, yet the line
        // still counts as handled.
        if (const auto style = LfmPenStyle(value))
            target.Pen.Style = *style;
    } else if (name == "Pen.Width") {
        target.Pen.Width = LfmToInteger(value);
    } else if (name == "Shape") {
        target.Shape = LfmShapeKind(value);
    } else {
        return false;
    }
    return true;
}

// Shared by TovDBImage and TovFile, both of which carry StorageType and StorageFolder.
template <class TStorageKind>
bool ApplyStorage(TStorageKind& target, std::string_view name, const std::string& value) {
    if (name == "StorageType")
        target.StorageType = LfmToInteger(value);
    else if (name == "StorageFolder")
        target.StorageFolder = value;
    else
        return false;
    return true;
}

bool ApplyDBImage(TovDBImage& target, std::string_view name, const std::string& value) {
    if (ApplyStorage(target, name, value))
        return true;
    if (name != "ThumbSize")
        return false;
    target.ThumbSize = LfmToInteger(value);
    return true;
}

bool ApplyGrid(TovGrid& target, std::string_view name, const TLfmToken& token, TLfmReader& reader) {
    if (name == "Id")
        target.Id = LfmToInteger(token.Text);
    else if (name == "Columns") {
        // A '<' value makes the reader consume the whole collection, and each item block is
        // appended to Columns. SortCols, by contrast, is parsed from the single token's text.
        if (token.IsChar('<'))
            reader.ReadColumns(target.Columns);
    } else if (name == "SortCols")
        LfmReadSortCols(token.Text, target.SortCols);
    else
        return false;
    return true;
}

// Handles Id and Columns as ApplyGrid does, but has no SortCols case, so a SortCols line on a
// query grid returns false here.
bool ApplyQueryGrid(TovQueryGrid& target, std::string_view name, const TLfmToken& token,
                    TLfmReader& reader) {
    if (name == "Id")
        target.Id = LfmToInteger(token.Text);
    else if (name == "Columns") {
        if (token.IsChar('<'))
            reader.ReadColumns(target.Columns);
    } else
        return false;
    return true;
}

bool ApplyForm(TovForm& target, std::string_view name, const TLfmToken& token, TLfmReader& reader) {
    // The three string list properties share one reading path: the name selects the list, and
    // nullptr means the name is none of them.
    TStringList* list = name == "CalcFields.Strings"  ? &target.CalcFields
                        : name == "Templates.Strings" ? &target.Templates
                        : name == "Filters.Strings"   ? &target.Filters
                                                      : nullptr;
    if (list) {
        if (token.IsChar('('))
            reader.ReadStrings(*list);
    } else if (name == "Id") {
        target.Id = LfmToInteger(token.Text);
    } else if (name == "PId") {
        target.PId = LfmToInteger(token.Text);
    } else if (name == "FormCaption") {
        target.FormCaption = token.Text;
    } else {
        return false;
    }
    return true;
}

bool ApplyObjectField(TovObjectField& target, std::string_view name, const std::string& value) {
    if (name == "ObjId")
        target.ObjId = LfmToInteger(value);
    else if (name == "FieldId")
        target.FieldId = LfmToInteger(value);
    else
        return false;
    return true;
}

bool ApplyCounter(TovCounter& target, std::string_view name, const std::string& value) {
    if (name == "ReadOnly")
        target.ReadOnly = LfmToBoolean(value);
    else if (name == "Required")
        target.Required = LfmToBoolean(value);
    else
        return false;
    return true;
}

bool ApplyMemo(TovMemo& target, std::string_view name, const std::string& value) {
    if (name != "Required")
        return false;
    target.Required = LfmToBoolean(value);
    return true;
}

bool ApplyImage(TovImage& target, std::string_view name, const std::string& value) {
    if (name != "Data")
        return false;
    // The Data text is passed to LfmDecodeHex, and the result replaces Picture.
    target.Picture = LfmDecodeHex(value);
    return true;
}

// Used as the whole routine for TovGroup and TovTabSheet.
template <class TCaptioned>
bool ApplyCaption(TCaptioned& target, std::string_view name, const std::string& value) {
    if (name != "Caption")
        return false;
    target.Caption = value;
    return true;
}

template <class T>
bool IsA(const TovComponent& component) {
    // dynamic_cast also succeeds for classes derived from T, so a test passes for T and for every
    // subclass of it.
    return dynamic_cast<const T*>(&component) != nullptr;
}

// The group was chosen by IsA<T>, so the static casts below are safe.
template <class T, bool (*Apply)(T&, std::string_view, const std::string&)>
bool ForValue(TovComponent& target, std::string_view name, const TLfmToken& token, TLfmReader&) {
    // Adapts a routine that needs only the value text to the common TLfmApplyGroup signature and
    // ignores the reader. Because the routine is a template argument, each adapter is a plain
    // function, which is what lets kClassGroups be constexpr.
    return Apply(static_cast<T&>(target), name, token.Text);
}

template <class T, bool (*Apply)(T&, std::string_view, const TLfmToken&, TLfmReader&)>
bool ForToken(TovComponent& target, std::string_view name, const TLfmToken& token,
              TLfmReader& reader) {
    // The adapter for routines that read list or collection values and therefore need the whole
    // token and the reader.
    return Apply(static_cast<T&>(target), name, token, reader);
}

// One row of the class table: a dynamic-type test and the routine used when that test passes.
struct TClassGroup {
    bool (*Matches)(const TovComponent&);
    TLfmApplyGroup Apply;
};

// Exactly one group applies to a component; a lookup takes the combo box's.
constexpr TClassGroup kClassGroups[] = {
    {IsA<TovLabel>, ForValue<TovLabel, ApplyLabel>},
    {IsA<TovEdit>, ForValue<TovEdit, ApplyExpressionRequired<TovEdit>>},
    {IsA<TovCalcEdit>, ForValue<TovCalcEdit, ApplyCalcEdit>},
    {IsA<TovDateEdit>, ForValue<TovDateEdit, ApplyDateEdit>},
    {IsA<TovTimeEdit>, ForValue<TovTimeEdit, ApplyTimeEdit>},
    {IsA<TovMemo>, ForValue<TovMemo, ApplyMemo>},
    {IsA<TovCheckBox>, ForValue<TovCheckBox, ApplyCheckBox>},
    {IsA<TovComboBox>, ForToken<TovComboBox, ApplyComboBox>},
    {IsA<TovShape>, ForValue<TovShape, ApplyShape>},
    {IsA<TovImage>, ForValue<TovImage, ApplyImage>},
    {IsA<TovDBImage>, ForValue<TovDBImage, ApplyDBImage>},
    {IsA<TovFile>, ForValue<TovFile, ApplyStorage<TovFile>>},
    {IsA<TovGrid>, ForToken<TovGrid, ApplyGrid>},
    {IsA<TovQueryGrid>, ForToken<TovQueryGrid, ApplyQueryGrid>},
    {IsA<TovGroup>, ForValue<TovGroup, ApplyCaption<TovGroup>>},
    {IsA<TovTabSheet>, ForValue<TovTabSheet, ApplyCaption<TovTabSheet>>},
    {IsA<TovForm>, ForToken<TovForm, ApplyForm>},
    {IsA<TovObjectField>, ForValue<TovObjectField, ApplyObjectField>},
    {IsA<TovCounter>, ForValue<TovCounter, ApplyCounter>},
};

}  // namespace

// field_ is null unless the component is a TovField. group_ stays nullptr when no table entry
// matches, and Apply then knows only the component and field properties.
TLfmPropertyTarget::TLfmPropertyTarget(TovComponent& component)
    : component_(component), field_(dynamic_cast<TovField*>(&component)) {
    // Scans kClassGroups in order and keeps the first entry whose test passes, so for a class that
    // passes several tests the earlier entry wins.
    for (const TClassGroup& group : kClassGroups) {
        if (group.Matches(component)) {
            group_ = group.Apply;
            break;
        }
    }
}

bool TLfmPropertyTarget::Apply(std::string_view name, const TLfmToken& value,
                               TLfmReader& reader) const {
    // A name known to more than one list goes to the first one that knows it. For example, Id on a
    // component that is a TovField is set by ApplyField, and the class routine never sees it.
    if (ApplyComponent(component_, name, value.Text))
        return true;
    if (field_ && ApplyField(*field_, name, value.Text))
        return true;
    // False tells the caller that none of the lists knows the name.
    return group_ && group_(component_, name, value, reader);
}

}  // namespace forms
