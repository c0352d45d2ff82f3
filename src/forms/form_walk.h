#pragma once
// Walks over a form's component tree and the questions every Part asks of a field.
// All searches are depth-first in child order: a child container is searched when it is met,
// before its later siblings. Returned pointers observe the tree and live as long as it does.

#include <string>
#include <string_view>
#include <vector>

#include "forms/components.h"
#include "support/utf8_string_list.h"

namespace forms {

// Every TovField below the container.
std::vector<TovField*> GetFields(const TovContainer& container);
// Every TovGrid and TovQueryGrid below the container.
std::vector<TovComponent*> GetGrids(const TovContainer& container);
// The form's fields in tab order: non-image fields by their padded tab keys, then the images
// in the order found.
std::vector<TovField*> GetTabOrderFields(const TovForm& form);

// Fields by FieldName; a Sorted list keeps them in case-insensitive name order.
using TFieldList = support::TUtf8StringList<TovField*>;
// Clears the list, then adds every field of GetFields with its FieldName.
void FillFieldList(const TovForm& form, TFieldList& list);

TovField* FindField(const TovContainer& form, int id);
// The first TovGrid (never a TovQueryGrid) with that Id.
TovGrid* FindGrid(const TovContainer& form, int id);
// Case-insensitive over all of Unicode.
TovField* FindFieldByName(const TovContainer& form, std::string_view name);
// The first label with a non-empty Expression whose LabelName matches, case-insensitively.
TovLabel* FindCalcLabel(const TovContainer& form, std::string_view name);
// Follows Parent to the top; nullptr when the top is not a form.
TovForm* RootForm(const TovComponent& component);

std::string GetExpression(const TovComponent& component);
bool GetRequired(const TovComponent& component);
std::string GetDefaultValue(const TovComponent& component);
bool IsFilterable(const TovComponent& component);
// Display format of a TovCalcEdit's values ("0", "0.00"); empty for other components.
std::string NumberFormat(const TovComponent& component);
// "hh", "hh:nn" or "hh:nn:ss" by TimeFormat.
std::string TimeFormatText(const TovTimeEdit& field);

}  // namespace forms
