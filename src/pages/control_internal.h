#pragma once
// Renderers of the single component kinds, shared by the files of control rendering. Each
// takes the context and the component of its kind and returns its HTML; the rights and the
// placeholder of an invisible control are settled before one is called.

#include <string>

#include "forms/components.h"
#include "pages/controls.h"

namespace pages::detail {

// What most field renderers write: class, position, tab index, value and the attributes that
// follow from the control's edit right.
struct TFieldParts {
    std::string Class;
    std::string Position;
    std::string Tab;
    std::string Value;
    std::string ReadOnly;  // " readonly " or ""
    std::string Disabled;  // " disabled " or ""
    std::string Id;
};
TFieldParts FieldParts(TRenderContext& context, const forms::TovField& field);

// " err" when the session's errors name the field, else "".
std::string ErrorClass(const TRenderContext& context, const forms::TovField& field);

std::string RenderLabel(TRenderContext& context, const forms::TovLabel& label);
std::string RenderEdit(TRenderContext& context, const forms::TovField& field,
                       const std::string& expression);
std::string RenderTypedEdit(TRenderContext& context, const forms::TovField& field,
                            const std::string& expression);
std::string RenderMemo(TRenderContext& context, const forms::TovMemo& memo);
std::string RenderCheckBox(TRenderContext& context, const forms::TovCheckBox& check_box);
std::string RenderObjectField(TRenderContext& context, const forms::TovObjectField& field);
std::string RenderCounter(TRenderContext& context, const forms::TovCounter& counter);

std::string RenderLookup(TRenderContext& context, const forms::TovLookupComboBox& lookup);
std::string RenderComboBox(TRenderContext& context, const forms::TovComboBox& combo_box);

std::string RenderGroup(TRenderContext& context, const forms::TovGroup& group);
std::string RenderPageControl(TRenderContext& context, const forms::TovPageControl& control);

std::string RenderImage(TRenderContext& context, const forms::TovImage& image);
std::string RenderShape(TRenderContext& context, const forms::TovShape& shape);
std::string RenderDBImage(TRenderContext& context, const forms::TovDBImage& field);
std::string RenderFile(TRenderContext& context, const forms::TovFile& field);

}  // namespace pages::detail
