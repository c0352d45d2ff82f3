/*
 * Resolves and reads bracketed references: fields of the form, fields of the parent record reached
 * with "!", lookup chains joined by "|", calculated labels, and report fields through hooks shared
 * by the whole process. ResolveFormField runs while parsing and is strict: it records each field
 * with its kind and raises on anything it cannot follow. EvaluateFormField runs at evaluation and
 * reuses that result when the tree's form is the builder's; otherwise it resolves again leniently.
 * It reads and converts column values, opening the parent or lookup records through the engine.
 * Calculated labels are computed on demand, and a chain of TLabelFrame entries guards against
 * cycles and excessive depth.
 */
#include "expr/field_ref.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/db_engine.h"
#include "db/query.h"
#include "expr/calc_error.h"
#include "expr/evaluate.h"
#include "expr/expr_strings.h"
#include "expr/value_convert.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/session.h"
#include "support/locale.h"
#include "support/locale_format.h"

namespace expr {

namespace {

// A label computed inside the computation of a label inside ... this many times over is
// treated like nesting that is too deep.
constexpr int kMaxLabelDepth = 64;

// A function-local static, so there is one set of hooks for the whole process. The checks below
// treat empty callbacks as unavailable.
TReportFieldHooks& ReportHooks() {
    static TReportFieldHooks hooks;
    return hooks;
}

// The name split at "|"; an empty last part is dropped.
std::vector<std::string_view> SplitPath(std::string_view name) {
    // "A|B" gives {"A","B"}. "A|" gives {"A"}. "A||B" keeps the empty middle part. An empty name
    // gives an empty vector, because its single empty part is dropped; the vector is never empty
    // before that pop.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t bar = name.find('|', start);
        if (bar == std::string_view::npos) {
            parts.push_back(name.substr(start));
            break;
        }
        parts.push_back(name.substr(start, bar - start));
        start = bar + 1;
    }
    if (parts.back().empty()) {
        parts.pop_back();
    }
    return parts;
}

// Null when there is no session or form manager, so "!" parents and lookup sources are then not
// found.
forms::TovForm* FindForm(const TExpressionBuilder& builder, int id) {
    if (!builder.Session || !builder.Session->FormManager) {
        return nullptr;
    }
    return builder.Session->FormManager->FindForm(id);
}

// A field of any class not tested here is Other, and TypeOf turns that into 'v'.
TFieldKind KindOf(const forms::TovField& field) {
    using namespace forms;
    // Most specific classes first: a lookup is also a combo box.
    if (Is<TovLookupComboBox>(&field)) {
        return TFieldKind::Lookup;
    }
    if (Is<TovCalcEdit>(&field)) {
        return TFieldKind::Number;
    }
    if (Is<TovCheckBox>(&field)) {
        return TFieldKind::CheckBox;
    }
    if (Is<TovEdit>(&field) || Is<TovMemo>(&field) || Is<TovComboBox>(&field)) {
        return TFieldKind::Text;
    }
    if (Is<TovDateEdit>(&field)) {
        return TFieldKind::Date;
    }
    if (Is<TovTimeEdit>(&field)) {
        return TFieldKind::Time;
    }
    if (Is<TovCounter>(&field)) {
        return TFieldKind::Counter;
    }
    if (Is<TovFile>(&field)) {
        return TFieldKind::File;
    }
    if (Is<TovDBImage>(&field)) {
        return TFieldKind::Image;
    }
    return TFieldKind::Other;
}

// Lookup, Image and Other have no fixed type and give 'v'. A lookup's static type is taken from
// the last step of its path instead.
TTypeLetter TypeOf(TFieldKind kind) {
    switch (kind) {
        case TFieldKind::Text:
        case TFieldKind::File:
            return 's';
        case TFieldKind::Number:
        case TFieldKind::CheckBox:
        case TFieldKind::Counter:
            return 'n';
        case TFieldKind::Date:
            return 'd';
        case TFieldKind::Time:
            return 't';
        default:
            return 'v';
    }
}

// Strict resolution raises on what it cannot follow; lenient resolution (at evaluation, on a
// form the tree was not parsed for) stops there.
enum class TResolveMode { Strict, Lenient };

// A text column converted by the field's kind; text that does not convert stays text.
db::TValue FromText(db::TValue value, TFieldKind kind) {
    // Numbers are parsed with the locale's decimal separator, and dates and times with the
    // locale's formats. A counter always uses '.': "42" becomes Integer 42, while "4.5" stays the
    // text "4.5". The 9e18 limit keeps the cast below the 64-bit maximum.
    const std::string& text = value.AsString();
    const support::TLocale locale = support::CurrentLocale();
    std::optional<double> converted;
    switch (kind) {
        case TFieldKind::Number:
            converted = support::ParseFloat(text, locale.DecimalSeparator);
            break;
        case TFieldKind::Date:
            converted = support::ParseDate(locale, text);
            break;
        case TFieldKind::Time:
            converted = support::ParseTime(locale, text);
            break;
        case TFieldKind::Counter: {
            const auto number = support::ParseFloat(text, '.');
            if (number && *number == std::trunc(*number) && std::fabs(*number) < 9e18) {
                return static_cast<int64_t>(*number);
            }
            return value;
        }
        default:
            return value;
    }
    if (!converted) {
        return value;
    }
    if (kind == TFieldKind::Number) {
        return *converted;
    }
    return db::TDateTime{*converted};
}

// Attaches the parser's current position, so this only makes sense for errors raised while
// building a tree.
[[noreturn]] void Raise(const TExpressionBuilder& builder, TCalcErrorCode code, std::string data) {
    throw ECalcError(code, std::move(data), builder.Position());
}

// Resolves the reference's name (its "!" or ":" prefix already dropped) on `form`.
TResolvedReference ResolvePath(const TExpressionBuilder& builder, const forms::TovForm* form,
                               std::string_view name, std::string_view full_name,
                               TResolveMode mode) {
    // Walks the parts on `form`, appending each field found. A lookup switches the walk to its
    // source form, so "Customer|City" ends on the source's City field with type 's'. A non-lookup
    // field followed by more parts stops the walk. Resolved.Form records builder.Form, not the
    // parent form, because that is what EvaluateFormField compares against.
    const bool strict = mode == TResolveMode::Strict;
    TResolvedReference resolved;
    resolved.Form = builder.Form;
    const std::vector<std::string_view> parts = SplitPath(name);
    resolved.PartCount = parts.size();
    // The walk also ends when a lookup's source form cannot be found. Steps then stays shorter
    // than parts, and strict mode raises FieldNotFound below.
    for (size_t index = 0; index < parts.size() && form; ++index) {
        const forms::TovField* field = forms::FindFieldByName(*form, parts[index]);
        if (!field) {
            break;
        }
        const TFieldKind kind = KindOf(*field);
        resolved.Steps.push_back({field, kind});
        if (kind == TFieldKind::Lookup) {
            const auto& lookup = static_cast<const forms::TovLookupComboBox&>(*field);
            if (strict && (lookup.SourceTId <= 0 || lookup.SourceFId <= 0)) {
                Raise(builder, TCalcErrorCode::UnknownFieldSource, lookup.FieldName);
            }
            form = FindForm(builder, lookup.SourceTId);
        } else if (index + 1 < parts.size()) {
            if (strict) {
                Raise(builder, TCalcErrorCode::FieldIsNotObject, std::string(full_name));
            }
            break;
        }
    }
    // An empty part list never counts as complete, so a name that is only "!" is not found.
    const bool complete = resolved.Steps.size() == parts.size() && !parts.empty();
    // A label is looked up only when exactly one part was given and no field matched it, on the
    // form the name was resolved on.
    if (resolved.Steps.empty() && parts.size() == 1 && !builder.SkipLabels && form) {
        resolved.Label = forms::FindCalcLabel(*form, parts[0]);
    }
    if (strict && !complete && !resolved.Label) {
        Raise(builder, TCalcErrorCode::FieldNotFound, std::string(full_name));
    }
    // A reference that resolved only to a label keeps type 'v'.
    resolved.Type = resolved.Steps.empty() ? 'v' : TypeOf(resolved.Steps.back().Kind);
    return resolved;
}

// Only a plain decimal id may be put into the SQL text of a record read.
bool IsDecimalId(std::string_view text) {
    // Accepts an optional minus and then 1 to 19 digits: "-12" passes, "1e3" and "" do not. Only
    // text that passes is concatenated into the queries below.
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 19) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// A label with a stored Value is returned without evaluating it again, until ResetLabelValues
// clears it. Otherwise the label is computed with a new frame pushed, and the result is stored.
// With A = [B] + 1 and B = [A], computing A pushes A; B then asks for A, whose Value is still
// empty, finds A in the chain and raises labelcycle.
db::TValue LabelValue(const TExpressionBuilder& builder, forms::TovLabel& label) {
    if (!label.Value.IsEmpty()) {
        return label.Value;
    }
    for (const TLabelFrame* frame = builder.Labels; frame; frame = frame->Outer) {
        if (frame->Label == &label) {
            throw std::runtime_error(FormatText(rs::labelcycle, label.LabelName));
        }
    }
    // At the top level Labels is null, so count is 1. A label asked for inside a frame whose Count
    // is 64 gets 65 and raises.
    const int count = builder.Labels ? builder.Labels->Count + 1 : 1;
    if (count > kMaxLabelDepth) {
        throw ECalcError(TCalcErrorCode::NestedTooDeeply);
    }
    const TLabelFrame frame{&label, builder.Labels, count,
                            builder.OuterDepth + builder.TreeDepth()};
    label.Value = EvalExpr(ContextOf(builder), label.Expression, TLabelUse::Resolve, &frame);
    return label.Value;
}

}  // namespace

// Runs at parse time. Without a form nothing can resolve. "!" moves to the parent form only when
// PId > 0, so on a form without a parent "!X" names the form's own field. ":" is simply dropped.
TResolvedReference ResolveFormField(const TExpressionBuilder& builder, std::string_view name) {
    const std::string_view full_name = name;
    const forms::TovForm* form = builder.Form;
    if (!form) {
        Raise(builder, TCalcErrorCode::FieldNotFound, std::string(full_name));
    }
    if (name.starts_with('!')) {
        name.remove_prefix(1);
        if (form->PId > 0) {
            form = FindForm(builder, form->PId);
            if (!form) {
                Raise(builder, TCalcErrorCode::FieldNotFound, std::string(full_name));
            }
        }
    } else if (name.starts_with(':')) {
        name.remove_prefix(1);
    }
    return ResolvePath(builder, form, name, full_name, TResolveMode::Strict);
}

// `record` starts as the builder's current row. Every way a record cannot be obtained returns Null
// instead of raising: no parent form, no engine, or a ParentRecId that is not a plain decimal.
db::TValue EvaluateFormField(const TExpressionBuilder& builder, std::string_view name,
                             const TResolvedReference* resolved) {
    const std::string_view full_name = name;
    forms::TovForm* form = builder.Form;
    const db::TQuery* record = builder.DataSet;
    std::unique_ptr<db::TQuery> opened;  // a record this evaluation read; never the builder's
    if (name.starts_with('!')) {
        name.remove_prefix(1);
        if (form && form->PId > 0) {
            form = FindForm(builder, form->PId);
            if (!form || !builder.Engine || !IsDecimalId(builder.ParentRecId)) {
                return db::TValue::Null();
            }
            opened = builder.Engine->OpenQuery(forms::FormSelectSql(*form, 0, 0) + " where " +
                                               forms::TableName(form->Id) +
                                               ".id=" + builder.ParentRecId);
            record = opened.get();
        }
    } else if (name.starts_with(':')) {
        name.remove_prefix(1);
    }
    // A builder with no form or no DataSet yields Null.
    if (!form || !record) {
        return db::TValue::Null();
    }
    // The form definitions do not change, so what parsing found for this form still holds.
    TResolvedReference fresh;
    // When the tree runs against another form, resolution is lenient. Fields that are missing then
    // shorten Steps instead of raising an error.
    if (!resolved || resolved->Form != builder.Form) {
        fresh = ResolvePath(builder, form, name, full_name, TResolveMode::Lenient);
        resolved = &fresh;
    }
    db::TValue result = db::TValue::Null();
    // Each step reads its column from the current record, and a record at Eof gives Null. A
    // non-lookup step ends the walk. A lookup's value is used as the id of a row of the source
    // table, which becomes the record for the next step. A path that ends on a lookup, or breaks
    // after one, returns the lookup's own stored value.
    for (const TFieldStep& step : resolved->Steps) {
        result =
            record->Eof() ? db::TValue::Null() : FieldValueOfKind(*record, *step.Field, step.Kind);
        if (step.Kind != TFieldKind::Lookup) {
            break;
        }
        const std::string id = ValueToText(result);
        const auto& lookup = static_cast<const forms::TovLookupComboBox&>(*step.Field);
        forms::TovForm* source = id.empty() ? nullptr : FindForm(builder, lookup.SourceTId);
        // Assigning `opened` frees the previous record it owned. `record` is pointed at the new
        // one before it is read again.
        if (!source || !builder.Engine || !IsDecimalId(id) || &step == &resolved->Steps.back()) {
            break;
        }
        opened = builder.Engine->OpenQuery("select * from " + forms::TableName(source->Id) +
                                           " where id=" + id);
        record = opened.get();
    }
    // A label is computed only when no field matched, the form was not switched to a parent, and
    // labels are not skipped. Labels found on a parent form therefore give Null here.
    if (resolved->Label && resolved->Steps.empty() && form == builder.Form && !builder.SkipLabels) {
        return LabelValue(builder, *resolved->Label);
    }
    return result;
}

// Works out the kind on every call. Callers that already know the kind use FieldValueOfKind.
db::TValue FieldValue(const db::TQuery& record, const forms::TovField& field) {
    return FieldValueOfKind(record, field, KindOf(field));
}

// Image fields always give Null. A File field reads its column name with "d" appended. A missing
// or NULL column gives Null. Text goes through FromText. Otherwise a Number field becomes a Float,
// and a Counter holding Float 7.0 becomes Integer 7, while 7.5 stays a Float.
db::TValue FieldValueOfKind(const db::TQuery& record, const forms::TovField& field,
                            TFieldKind kind) {
    if (kind == TFieldKind::Image) {
        return db::TValue::Null();
    }
    std::string column = forms::ColumnName(field.Id);
    if (kind == TFieldKind::File) {
        column += "d";
    }
    const db::TField* column_field = record.FindField(column);
    if (!column_field || column_field->IsNull()) {
        return db::TValue::Null();
    }
    db::TValue value = column_field->AsValue();
    if (value.Kind() == db::TValueKind::String) {
        return FromText(std::move(value), kind);
    }
    // Values that are not text convert as their text would: numbers of a calculated edit
    // become Floats, whole numbers of a counter Integers; anything else stays as it is.
    if (kind == TFieldKind::Number && value.IsNumeric()) {
        return value.ToDouble();
    }
    if (kind == TFieldKind::Counter && value.Kind() == db::TValueKind::Float) {
        const double number = value.AsFloat();
        if (number == std::trunc(number) && std::fabs(number) < 9e18) {
            return static_cast<int64_t>(number);
        }
    }
    return value;
}

// Replaces the hooks for every builder in the process from this call on.
void SetReportFieldHooks(const TReportFieldHooks& hooks) {
    ReportHooks() = hooks;
}

// Called while parsing and expects builder.ReportData to be set. Without a FieldType hook it
// raises a runtime_error. A returned type of 0 means the name is unknown and raises FieldNotFound
// at the parse position.
TTypeLetter ReportFieldType(const TExpressionBuilder& builder, std::string_view name) {
    const TReportFieldHooks& hooks = ReportHooks();
    if (!hooks.FieldType) {
        throw std::runtime_error(support::Tr(rs::reportfieldsnotavail));
    }
    const TTypeLetter type = hooks.FieldType(*builder.ReportData, name);
    if (type == 0) {
        throw ECalcError(TCalcErrorCode::FieldNotFound, std::string(name), builder.Position());
    }
    return type;
}

// Copies the builder's report data and dataset when the node is built, so later changes to the
// builder do not affect this node.
TEQueryField::TEQueryField(TExpressionBuilder& builder, std::string name, TTypeLetter type)
    : TExpression(builder),
      Name(std::move(name)),
      ReportData(builder.ReportData),
      ReportDataSet(builder.ReportDataSet),
      Type(type) {}

// Null when the node was built without report data or when no value hook is installed.
db::TValue TEQueryField::Calc() const {
    const TReportFieldHooks& hooks = ReportHooks();
    if (!ReportData || !hooks.FieldValue) {
        return db::TValue::Null();
    }
    return hooks.FieldValue(*ReportData, ReportDataSet, Name);
}

// Reads through the builder's current form and record on every call, so the same tree gives new
// values as DataSet moves from row to row.
db::TValue TEField::Calc() const {
    return EvaluateFormField(*Builder, Name);
}

}  // namespace expr
