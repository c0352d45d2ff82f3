/*
 * Evaluates expression text against a form, dataset and session context, and computes label
 * captions. During a CalcLabels run, each label with an expression is built and calculated at most
 * once. An Empty Value marks a label as not yet computed, and a frame pointing at the label tells
 * the builder which label is in progress. Calc fields come from the form's name=expression lines.
 */
#include "expr/evaluate.h"

#include <exception>

#include "expr/value_convert.h"
#include "forms/components.h"
#include "support/utf8_string_list.h"

namespace expr {

namespace {

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void CalcContainerLabels(TExpressionBuilder& builder, forms::TovContainer& container,
                         std::vector<std::string>* errors) {
    for (const auto& component : container.Components) {
        // Nested containers are walked depth first, so the labels inside them are computed in
        // place.
        if (auto* nested = dynamic_cast<forms::TovContainer*>(component.get())) {
            CalcContainerLabels(builder, *nested, errors);
            continue;
        }
        auto* label = dynamic_cast<forms::TovLabel*>(component.get());
        if (!label || Trim(label->Expression).empty()) {
            continue;
        }
        // A label whose Value is no longer Empty is not computed again; only its caption is
        // refreshed.
        if (label->Value.IsEmpty()) {
            // The label counts as being computed, so that a reference back to it is a cycle.
            const TLabelFrame frame{label, nullptr, 1, 0};
            builder.Labels = &frame;
            try {
                TExpressionPtr tree = builder.Build(label->Expression);
                label->Value = tree ? tree->Calc() : db::TValue::Null();
            } catch (const std::exception& error) {
                // A failed label shows its own name, and the error is collected only when a list
                // was given.
                label->Value = label->LabelName;
                if (errors) {
                    errors->push_back(label->LabelName + ": " + error.what());
                }
            }
        }
        // Cleared for every label so the builder never keeps the address of the frame, which lives
        // only inside the block above.
        builder.Labels = nullptr;
        label->Caption = ValueToText(label->Value);
    }
}

}  // namespace

void SetContext(TExpressionBuilder& builder, const TEvalContext& context) {
    builder.Session = context.Session;
    builder.Engine = context.Engine;
    builder.Form = context.Form;
    builder.DataSet = context.DataSet;
    builder.ParentRecId = context.ParentRecId;
}

TEvalContext ContextOf(const TExpressionBuilder& builder) {
    return TEvalContext{builder.Session, builder.Engine, builder.Form, builder.DataSet,
                        builder.ParentRecId};
}

db::TValue EvalExpr(const TEvalContext& context, std::string_view text, TLabelUse labels,
                    const TLabelFrame* labels_in_progress) {
    TExpressionBuilder builder;
    SetContext(builder, context);
    builder.SkipLabels = labels == TLabelUse::Skip;
    builder.Labels = labels_in_progress;
    // Nested evaluations inherit the depth of the label being computed; top-level calls start from
    // 0.
    builder.OuterDepth = labels_in_progress ? labels_in_progress->OuterDepth : 0;
    const TExpressionPtr tree = builder.Build(text);
    return tree ? tree->Calc() : db::TValue::Null();
}

std::optional<db::TValue> EvalFormCalcField(const TEvalContext& context, std::string_view name) {
    if (!context.Form) {
        return std::nullopt;
    }
    for (const std::string& line : context.Form->CalcFields) {
        const size_t equals = line.find('=');
        // Lines without "=" are skipped. The part before the first "=" is compared with the name
        // by Utf8SameText without trimming, and the first match wins.
        if (equals == std::string::npos || !support::Utf8SameText(line.substr(0, equals), name)) {
            continue;
        }
        try {
            return EvalExpr(context, std::string_view(line).substr(equals + 1), TLabelUse::Resolve);
        } catch (const std::exception&) {
            // An evaluation error yields Null, while std::nullopt means there is no form or no
            // matching line.
            return db::TValue::Null();
        }
    }
    return std::nullopt;
}

void ResetLabelValues(forms::TovContainer& container) {
    for (const auto& component : container.Components) {
        if (auto* nested = dynamic_cast<forms::TovContainer*>(component.get())) {
            ResetLabelValues(*nested);
        } else if (auto* label = dynamic_cast<forms::TovLabel*>(component.get())) {
            label->Value = db::TValue();
        }
    }
}

void CalcLabels(const TEvalContext& context, std::vector<std::string>* errors) {
    if (!context.Form) {
        return;
    }
    // Resetting first makes every label count as uncomputed, so each run calculates all of them
    // afresh.
    ResetLabelValues(*context.Form);
    TExpressionBuilder builder;
    SetContext(builder, context);
    CalcContainerLabels(builder, *context.Form, errors);
}

}  // namespace expr
