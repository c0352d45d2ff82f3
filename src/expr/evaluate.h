#pragma once
// Evaluating expression texts for pages and print templates: one expression against a
// record, the named calculated fields of a form, and the calculated labels of a form.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"
#include "expr/expression.h"

namespace forms {
class TovContainer;
}

namespace expr {

// What an evaluation sees: the session, the engine that reads parent and lookup records,
// the form and its current record, and the parent record's id. All observed, none owned.
struct TEvalContext {
    host::TSession* Session = nullptr;
    db::TDBEngine* Engine = nullptr;
    forms::TovForm* Form = nullptr;
    db::TQuery* DataSet = nullptr;
    std::string ParentRecId;
};

// Whether references may resolve to calculated labels.
enum class TLabelUse { Resolve, Skip };

// Sets the builder's context fields from `context`, and the reverse.
void SetContext(TExpressionBuilder& builder, const TEvalContext& context);
TEvalContext ContextOf(const TExpressionBuilder& builder);

// Builds and evaluates the text; a text without an expression gives Null. Errors pass on.
// `labels_in_progress` is for label references computing a label inside another.
db::TValue EvalExpr(const TEvalContext& context, std::string_view text, TLabelUse labels,
                    const TLabelFrame* labels_in_progress = nullptr);

// The value of the form's calculated field `name` (a line "name=expression" of CalcFields,
// the name matched without regard to case); nullopt when the form has no such line. Errors
// of the expression are swallowed and give Null.
std::optional<db::TValue> EvalFormCalcField(const TEvalContext& context, std::string_view name);

// Every label in the container, nested containers included, back to "not computed".
void ResetLabelValues(forms::TovContainer& container);

// Computes every calculated label of the form for the current record, each at most once, and
// shows its value as its Caption. A label that fails shows its name, and when `errors` is
// given the line "name: message" is added to it.
void CalcLabels(const TEvalContext& context, std::vector<std::string>* errors);

}  // namespace expr
