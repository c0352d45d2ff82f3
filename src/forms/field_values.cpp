/*
 * Sorts form fields into kinds, checks user-typed values against a field's kind and rewrites
 * accepted ones in a standard form, and turns database values and columns into locale text. It
 * also sets display formats on a result query's number and time columns, and follows an object
 * field through its lookup to the field that lookup shows.
 */
#include "forms/field_values.h"

#include <charconv>

#include "db/query.h"
#include "forms/form_manager.h"
#include "forms/form_walk.h"
#include "support/locale_format.h"

namespace forms {

namespace {

// An optional minus and digits that fit a 64-bit integer; nothing else (no blanks, no plus).
bool IsWholeNumber(std::string_view text) {
    // A lone "-" is not a number. The end-pointer check rejects trailing text such as "12a", and
    // from_chars reports a value beyond 64 bits as an error, so that fails too.
    if (text.empty() || text == "-") {
        return false;
    }
    int64_t number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool NormaliseNumber(std::string& value) {
    // The value is parsed with '.' as the separator whatever the locale, and is rewritten only
    // when it parses.
    const auto number = support::ParseFloat(value, '.');
    if (!number) {
        return false;
    }
    value = support::FloatToText(*number, '.');
    return true;
}

// The field whose format an object field's column takes: the field its lookup shows, or
// nullptr when the lookup or the lookup's source form is missing.
const TovComponent* ShownField(const TFormManager& manager, const TovForm& form,
                               const TovObjectField& object) {
    // The lookup is looked up in the object field's own root form when it has one, and in the
    // given form otherwise.
    const TovForm* own_form = RootForm(object);
    const auto* lookup = dynamic_cast<const TovLookupComboBox*>(
        FindField(own_form ? *own_form : form, object.ObjId));
    if (!lookup) {
        return nullptr;
    }
    const TovForm* source = manager.FindForm(lookup->SourceTId);
    if (!source) {
        return nullptr;
    }
    return FindField(*source, object.FieldId);
}

}  // namespace

int FieldKind(const TovComponent& field) {
    const TovComponent* component = &field;
    // TovComboBox also matches lookup combo boxes, so lookups count as text. Object fields,
    // pictures, files and labels fall through to none.
    if (Is<TovEdit>(component) || Is<TovComboBox>(component) || Is<TovMemo>(component)) {
        return kFieldKindText;
    }
    if (Is<TovCalcEdit>(component)) {
        return kFieldKindNumber;
    }
    if (Is<TovDateEdit>(component)) {
        return kFieldKindDate;
    }
    if (Is<TovTimeEdit>(component)) {
        return kFieldKindTime;
    }
    if (Is<TovCounter>(component)) {
        return kFieldKindCounter;
    }
    if (Is<TovCheckBox>(component)) {
        return kFieldKindCheckBox;
    }
    return kFieldKindNone;
}

// Dates and times are quoted like text, while numbers, counters and check boxes are not.
bool IsQuotedKind(const TovComponent& field) {
    const TovComponent* component = &field;
    return Is<TovEdit>(component) || Is<TovMemo>(component) || Is<TovComboBox>(component) ||
           Is<TovDateEdit>(component) || Is<TovTimeEdit>(component);
}

bool CheckFieldValue(const TovComponent& field, std::string& value,
                     const support::TLocale& locale) {
    const TovComponent* component = &field;
    // Lookups are tested before anything else matches combo boxes. They take a record id, so only
    // a whole number passes. Plain combo boxes, edits and memos fall to the end and accept any
    // text.
    if (Is<TovLookupComboBox>(component) || Is<TovCounter>(component)) {
        return IsWholeNumber(value);
    }
    if (Is<TovCheckBox>(component)) {
        return value == "0" || value == "1";
    }
    if (Is<TovCalcEdit>(component)) {
        return NormaliseNumber(value);
    }
    if (Is<TovDateEdit>(component)) {
        // On success the date is rewritten in the locale's short date form. On failure the value
        // is left as typed and false is returned.
        const auto date = support::ParseDate(locale, value);
        if (date) {
            value = support::FormatShortDate(locale, *date);
        }
        return date.has_value();
    }
    if (Is<TovTimeEdit>(component)) {
        const auto time = support::ParseTime(locale, value);
        if (time) {
            value = support::FormatLongTime(locale, *time);
        }
        return time.has_value();
    }
    return true;
}

// Empty and null both give empty text. A boolean gives "1" or "0", the same texts a check box
// value must be.
std::string ValueToText(const db::TValue& value, const support::TLocale& locale) {
    switch (value.Kind()) {
        case db::TValueKind::Empty:
        case db::TValueKind::Null:
            return {};
        case db::TValueKind::Boolean:
            return value.AsBool() ? "1" : "0";
        case db::TValueKind::Integer:
            return std::to_string(value.AsInteger());
        case db::TValueKind::Float:
            return support::FloatToText(value.AsFloat(), locale.DecimalSeparator);
        case db::TValueKind::String:
            return value.AsString();
        case db::TValueKind::DateTime:
            return support::FormatDateAndTime(locale, value.AsDateTime().Days);
    }
    // This is reached only by a kind the switch does not list.
    return {};
}

std::string FieldText(const db::TField& column, const support::TLocale& locale) {
    // A null column gives empty text before any format applies.
    if (column.IsNull()) {
        return {};
    }
    // A display format affects only number and time columns. Dates always use the locale's short
    // date form.
    const bool formatted = !column.DisplayFormat.empty();
    switch (column.DataType()) {
        case db::TFieldType::Float:
        case db::TFieldType::Numeric: {
            const double number = column.AsFloat();
            return formatted ? support::FormatNumber(column.DisplayFormat, number, locale)
                             : support::FloatToText(number, locale.DecimalSeparator);
        }
        case db::TFieldType::Date:
            return support::FormatShortDate(locale, column.AsDateTime().Days);
        case db::TFieldType::Time:
            return support::FormatDateTime(formatted ? column.DisplayFormat : locale.LongTimeFormat,
                                           column.AsDateTime().Days);
        case db::TFieldType::DateTime:
            return support::FormatDateAndTime(locale, column.AsDateTime().Days);
        default:
            return column.AsString();
    }
}

void SetFormDisplayFormats(const TFormManager& manager, const TovForm& form, db::TQuery& result) {
    // Only calculated edits, time edits and object fields get a format, and each of them needs a
    // column "f" plus its id in the result.
    for (const TovField* field : GetFields(form)) {
        const auto* object = dynamic_cast<const TovObjectField*>(field);
        if (!Is<TovCalcEdit>(field) && !Is<TovTimeEdit>(field) && !object) {
            continue;
        }
        db::TField& column = result.FieldByName("f" + std::to_string(field->Id));
        const TovComponent* decider = field;
        // An object field with both ids set takes the format of the field its lookup shows, e.g. a
        // number format when that field is a calculated edit. With either id at 0 the object field
        // decides for itself, and being neither kind it gets no format.
        if (object && object->ObjId > 0 && object->FieldId > 0) {
            decider = ShownField(manager, form, *object);
        }
        // A missing lookup or source form leaves the column's format as it was.
        if (!decider) {
            continue;
        }
        if (Is<TovCalcEdit>(decider)) {
            column.DisplayFormat = NumberFormat(*decider);
        } else if (const auto* time = dynamic_cast<const TovTimeEdit*>(decider)) {
            column.DisplayFormat = TimeFormatText(*time);
        }
    }
}

}  // namespace forms
