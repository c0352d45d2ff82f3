#pragma once
// Field references of expressions: "[Name]", "[!Name]" (the parent record), "[:Name]" (a form
// field even where a report is set) and lookup paths "[Customer|City]". Resolved once while
// parsing, for the static type and to reject unknown names, and again at every evaluation.

#include <string_view>

#include "db/value.h"
#include "expr/expression.h"

namespace db {
class TQuery;
}
namespace forms {
class TovField;
}

namespace expr {

// Resolves a form field reference while parsing; raises ECalcError (codes 17, 18, 19).
TResolvedReference ResolveFormField(const TExpressionBuilder& builder, std::string_view name);
// The value of a form field reference for the builder's current record; Null when the
// reference cannot be followed (no parent record, an empty lookup, a missing form).
// `resolved` is used when it was made for the builder's Form.
db::TValue EvaluateFormField(const TExpressionBuilder& builder, std::string_view name,
                             const TResolvedReference* resolved = nullptr);

// The value of a form field in an open record, converted by the field's kind.
db::TValue FieldValue(const db::TQuery& record, const forms::TovField& field);
// The same with the field's kind already known.
db::TValue FieldValueOfKind(const db::TQuery& record, const forms::TovField& field,
                            TFieldKind kind);

// Report fields belong to the reports subsystem, which is built after this one; it installs
// these answers once at start-up. Without them a report reference raises a clear error.
struct TReportFieldHooks {
    // The type letter of an output or calculated field; 0 when the report has no such field.
    TTypeLetter (*FieldType)(const reports::TReportData& report, std::string_view name) = nullptr;
    // The field's value in the current row of the report's result.
    db::TValue (*FieldValue)(const reports::TReportData& report, db::TQuery* rows,
                             std::string_view name) = nullptr;
};
void SetReportFieldHooks(const TReportFieldHooks& hooks);
TTypeLetter ReportFieldType(const TExpressionBuilder& builder, std::string_view name);

}  // namespace expr
