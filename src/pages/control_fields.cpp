/*
 * Writes the HTML of simple field controls: labels, text boxes, memos, check boxes, object fields
 * and counters. Most of them are built from the TFieldParts that FieldParts computes for each
 * field from the page and the session's rights. A missing edit right makes text boxes and memos
 * readonly and the check box disabled. RenderTypedEdit also adds an err class when the session's
 * save errors name the field.
 */
#include <algorithm>

#include "host/html.h"
#include "host/html_show.h"
#include "host/session.h"
#include "pages/control_internal.h"

namespace pages::detail {
namespace {

using namespace forms;

// Each CR LF pair becomes a br tag, while a lone CR or LF stays as it is. For example, "a\r\nb"
// gives "a" br "b", and text without a CR LF pair is copied unchanged.
std::string ReplaceLineBreaks(const std::string& text) {
    std::string result;
    size_t start = 0;
    for (size_t found = text.find("\r\n"); found != std::string::npos;
         found = text.find("\r\n", start)) {
        result.append(text, start, found - start).append("<br>");
        start = found + 2;
    }
    return result.append(text, start);
}

// The common start of a one-line text box; `class_attribute` is written as it is given.
std::string TextInput(const TFieldParts& parts, const std::string& class_attribute) {
    return "<input class=" + class_attribute + " name=f" + parts.Id + " type=text value=\"" +
           parts.Value + "\" style=\"" + parts.Position + "\" tabindex=" + parts.Tab;
}

// A field with an expression is computed on saving, so the user never types into it.
std::string ExpressionReadOnly(const TFieldParts& parts, const std::string& expression) {
    // An empty expression falls back to the edit right, so such a field is readonly only when the
    // user may not edit it.
    return expression.empty() ? parts.ReadOnly : " readonly";
}

}  // namespace

TFieldParts FieldParts(TRenderContext& context, const TovField& field) {
    TFieldParts parts;
    parts.Class = StyleClass(context.Page, field);
    parts.Position = PositionCss(field);
    parts.Tab = std::to_string(TabIndex(context.Page, field));
    parts.Value = ValueText(context.Page, field);
    if (!ControlRights(*context.Page.Session, field).Editable) {
        parts.ReadOnly = " readonly ";
        parts.Disabled = " disabled ";
    }
    parts.Id = std::to_string(field.Id);
    return parts;
}

// One save error whose ComponentId equals the field's Id is enough; several such errors still give
// a single " err".
std::string ErrorClass(const TRenderContext& context, const TovField& field) {
    const auto& errors = context.Page.Session->Errors;
    const bool named = std::any_of(errors.begin(), errors.end(), [&](const host::TSaveError& e) {
        return e.ComponentId == field.Id;
    });
    return named ? " err" : "";
}

std::string RenderLabel(TRenderContext& context, const TovLabel& label) {
    std::string html =
        "<span class=" + StyleClass(context.Page, label) + " style=\"" + PositionCss(label);
    if (label.Alignment == kAlignCenter)
        html += "text-align: center;";
    if (label.Alignment == kAlignRight)
        html += "text-align: right;";
    // A designed caption is the designer's text and may carry markup on purpose: not escaped.
    // A calculated label's caption is a value made from the record's data: escaped.
    const bool calculated = label.Expression.find_first_not_of(" \t\r\n") != std::string::npos;
    return html + "\">" +
           ReplaceLineBreaks(calculated ? host::HtmlEscape(label.Caption) : label.Caption) +
           "</span>";
}

std::string RenderEdit(TRenderContext& context, const TovField& field,
                       const std::string& expression) {
    const TFieldParts parts = FieldParts(context, field);
    return TextInput(parts, parts.Class) + ExpressionReadOnly(parts, expression) + ">";
}

std::string RenderTypedEdit(TRenderContext& context, const TovField& field,
                            const std::string& expression) {
    const TFieldParts parts = FieldParts(context, field);
    // The quotes are needed because the attribute may now hold two class names, for example "f0
    // err".
    const std::string class_attribute = "\"" + parts.Class + ErrorClass(context, field) + "\"";
    return TextInput(parts, class_attribute) + ExpressionReadOnly(parts, expression) + ">";
}

std::string RenderMemo(TRenderContext& context, const TovMemo& memo) {
    const TFieldParts parts = FieldParts(context, memo);
    return "<textarea class=" + parts.Class + " name=f" + parts.Id + " style=\"" + parts.Position +
           "\" tabindex=" + parts.Tab + parts.ReadOnly + ">" + parts.Value + "</textarea>";
}

std::string RenderCheckBox(TRenderContext& context, const TovCheckBox& check_box) {
    const TFieldParts parts = FieldParts(context, check_box);
    std::string html = "<span class=" + parts.Class + " style=\"" + parts.Position + "\">" +
                       "<input type=checkbox name=f" + parts.Id + " value=\"1\"";
    // Only the exact text "1" checks the box; a checked box posts the value 1.
    if (parts.Value == "1")
        html += " checked";
    return html + " tabindex=" + parts.Tab + parts.Disabled + ">" + check_box.Caption + "</span>";
}

std::string RenderObjectField(TRenderContext& context, const TovObjectField& field) {
    // No readonly attribute: the value belongs to the looked-up record and saving ignores it.
    const TFieldParts parts = FieldParts(context, field);
    return TextInput(parts, parts.Class) + ">";
}

std::string RenderCounter(TRenderContext& context, const TovCounter& counter) {
    const TFieldParts parts = FieldParts(context, counter);
    // A counter's own ReadOnly flag forces readonly even when the user may edit it; otherwise the
    // edit right decides.
    return TextInput(parts, parts.Class) + (counter.ReadOnly ? " readonly" : parts.ReadOnly) + ">";
}

}  // namespace pages::detail
