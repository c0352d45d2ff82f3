/*
 * Builds small forms and fields in code for tests, and gives each field the Name "Field" plus its
 * id.
 */
#pragma once
// Small forms built in code for the filter tests.

#include <memory>
#include <string>

#include "forms/components.h"

namespace filters::testing {

template <class T>
T& AddField(forms::TovContainer& parent, int id, std::string name) {
    auto field = std::make_unique<T>();
    field->Id = id;
    field->FieldName = std::move(name);
    field->Name = "Field" + std::to_string(id);
    // The cast to T holds because AddChild returns the very child just made as T.
    return static_cast<T&>(*parent.AddChild(std::move(field)));
}

inline std::unique_ptr<forms::TovForm> MakeForm(int id, std::string caption) {
    auto form = std::make_unique<forms::TovForm>();
    form->Id = id;
    form->FormCaption = std::move(caption);
    return form;
}

}  // namespace filters::testing
