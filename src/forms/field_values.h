#pragma once
// Values typed for form fields and values read from a form's records, as text: the field kind
// codes, the check and normalisation of a typed value, and the text of a result column with
// the display formats that the form's number and time fields give it.

#include <string>

#include "db/value.h"
#include "forms/components.h"
#include "support/locale.h"

namespace db {
class TField;
class TQuery;
}  // namespace db

namespace forms {

class TFormManager;

// The field kind codes shared with report definitions.
constexpr int kFieldKindNone = 0;
constexpr int kFieldKindText = 1;
constexpr int kFieldKindNumber = 2;
constexpr int kFieldKindDate = 3;
constexpr int kFieldKindCheckBox = 4;
constexpr int kFieldKindObject = 5;
constexpr int kFieldKindTime = 6;
constexpr int kFieldKindCounter = 7;

// Edit, combo box (lookups too) and memo 1; calc edit 2; date 3; time 6; counter 7; check box
// 4; anything else 0.
int FieldKind(const TovComponent& field);

// True when the field's column holds text, a date or a time, so an SQL literal for it is quoted.
bool IsQuotedKind(const TovComponent& field);

// Whether value is acceptable for the field; a number, date or time is rewritten in place in
// its normal form. Lookups and counters take only a whole decimal number (it goes into SQL
// unquoted), check boxes "0" or "1", calc edits a number with "." (written back shortest, with
// "."), date and time edits the locale's short date and time forms. Other fields take anything.
bool CheckFieldValue(const TovComponent& field, std::string& value, const support::TLocale& locale);
inline bool CheckFieldValue(const TovComponent& field, std::string& value) {
    return CheckFieldValue(field, value, support::CurrentLocale());
}

// A value as text: "" for Null and Empty, "1"/"0" for Booleans, numbers in decimal with the
// locale's separator, strings as they are, DateTime as the short date followed by the long time
// unless it is midnight.
std::string ValueToText(const db::TValue& value, const support::TLocale& locale);
inline std::string ValueToText(const db::TValue& value) {
    return ValueToText(value, support::CurrentLocale());
}

// The current row's value of a result column as plain text: "" for Null; dates in the short date
// format, times in the long time format, timestamps as ValueToText; a floating-point column
// with a display format written with it, and likewise a time column.
std::string FieldText(const db::TField& column, const support::TLocale& locale);
inline std::string FieldText(const db::TField& column) {
    return FieldText(column, support::CurrentLocale());
}

// Gives the number and time columns ("f" + field id) of a result of the form's record query
// the display formats of their fields; an object field takes the format of the field it shows.
// Throws db::EDatabaseError when the result lacks the column of such a field.
void SetFormDisplayFormats(const TFormManager& manager, const TovForm& form, db::TQuery& result);

}  // namespace forms
