#pragma once
// Conversions between the stored values of a query column and the forms its readers ask for.
// Texts use "." as the decimal separator and ISO dates; locale formatting is done elsewhere.

#include <optional>
#include <string>

#include "db/query.h"
#include "db/value.h"

namespace db {

// The text of a value as TField::AsString gives it (see there).
std::string ValueText(const TValue& value, TFieldType type);

// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.zzz]]" or "hh:nn[:ss[.zzz]]" (also with "T"
// between date and time). Nothing when the text is not one of these.
std::optional<TDateTime> ParseIsoDateTime(const std::string& text);

// The value converted to what a column of the type stores: Integer for integer columns, Float
// for float and numeric, DateTime for date and time columns (a date loses its time, a time its
// date), String for text and blobs, Boolean for booleans; Null and Empty give Null. Nothing
// when the value cannot be converted (e.g. the text "abc" for an integer column).
std::optional<TValue> ConvertForColumn(const TValue& value, TFieldType type);

}  // namespace db
