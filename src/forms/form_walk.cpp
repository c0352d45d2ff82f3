/*
 * Answers structural questions about a form's component tree: it collects fields and grids, finds
 * one component by Id or name, orders fields for tabbing, and reads per-class properties through
 * one call each. Every search goes through Walk, which visits each child before descending into
 * it, so a matching container is returned ahead of anything inside it. Tab order builds a text key
 * for each field from the chain of its containers and sorts the fields by string comparison of
 * those keys, with database images left for the end. The property getters try a fixed list of
 * classes in turn and give an empty or false value for any other class.
 */
#include "forms/form_walk.h"

#include <algorithm>
#include <cstdio>

namespace forms {
namespace {

// Calls visit(component) for every component below the container, depth-first in child order;
// stops and returns the component when visit returns true.
template <class Visit>
TovComponent* Walk(const TovContainer& container, Visit&& visit) {
    // The visitor sees a container itself before its children, so a predicate that matches a
    // container stops the walk there without looking inside it.
    for (const auto& child : container.Components) {
        if (visit(child.get()))
            return child.get();
        // Only containers are descended into, so the recursion is as deep as the nesting of
        // containers, which the parser caps at kMaxLfmDepth.
        if (const auto* inner = dynamic_cast<const TovContainer*>(child.get())) {
            if (TovComponent* found = Walk(*inner, visit))
                return found;
        }
    }
    // nullptr covers both an empty container and a walk in which nothing matched.
    return nullptr;
}

std::string PaddedNumber(int number) {
    char buffer[16];
    // "%.3d" zero-pads to at least three digits: 5 gives "005" and 10 gives "010", while 1000
    // stays "1000" and -1 gives "-001"; sixteen bytes hold any int written this way.
    std::snprintf(buffer, sizeof buffer, "%.3d", number);
    return buffer;
}

// "002 001 005": the padded positions of the component and its containers below the form.
std::string TabKey(const TovComponent& component) {
    int position = component.TabOrder;
    // A tab sheet sorts by its index among its page control's children, not by its TabOrder, so
    // the second sheet gives "001" whatever its TabOrder says.
    if (Is<TovTabSheet>(&component) && component.Parent) {
        position = component.Parent->Components.IndexOf(&component);
    }
    std::string own = PaddedNumber(position);
    const TovContainer* parent = component.Parent;
    // Recursion stops at a component whose parent has no parent, so the top container adds no
    // number: a field directly on form F with TabOrder 3 gets just "003".
    if (!parent || !parent->Parent)
        return own;  // the parent is the form (or there is none)
    // The ancestor's key comes first, so fields group by container; e2 under sheet 0 of page
    // control pc (TabOrder 1) gets "001" + " 000" + " 001".
    return TabKey(*parent) + " " + own;
}

}  // namespace

std::vector<TovField*> GetFields(const TovContainer& container) {
    std::vector<TovField*> fields;
    // Containers and other non-field components are visited too but not kept; returning false lets
    // the walk run to the end.
    Walk(container, [&](TovComponent* component) {
        if (auto* field = dynamic_cast<TovField*>(component))
            fields.push_back(field);
        return false;
    });
    return fields;
}

std::vector<TovComponent*> GetGrids(const TovContainer& container) {
    std::vector<TovComponent*> grids;
    Walk(container, [&](TovComponent* component) {
        // Both grid classes are collected here, whereas FindGrid matches only TovGrid.
        if (Is<TovGrid>(component) || Is<TovQueryGrid>(component))
            grids.push_back(component);
        return false;
    });
    return grids;
}

std::vector<TovField*> GetTabOrderFields(const TovForm& form) {
    std::vector<std::pair<std::string, TovField*>> keyed;
    std::vector<TovField*> images;
    for (TovField* field : GetFields(form)) {
        // Images are kept out of the sorted part and are appended after it, in the order GetFields
        // found them.
        if (Is<TovDBImage>(field)) {
            images.push_back(field);
            continue;
        }
        std::pair<std::string, TovField*> entry{TabKey(*field), field};
        // Equal keys keep the order in which the fields were found.
        auto position = std::upper_bound(
            keyed.begin(), keyed.end(), entry,
            [](const auto& left, const auto& right) { return left.first < right.first; });
        // Inserting at the upper bound keeps keyed sorted after every step, so no sort is needed
        // once the loop ends.
        keyed.insert(position, std::move(entry));
    }
    std::vector<TovField*> result;
    result.reserve(keyed.size() + images.size());
    for (const auto& entry : keyed)
        result.push_back(entry.second);
    result.insert(result.end(), images.begin(), images.end());
    return result;
}

void FillFieldList(const TovForm& form, TFieldList& list) {
    // Clearing first drops whatever the list held before, as the test's "stale" entry shows.
    list.Clear();
    for (TovField* field : GetFields(form))
        list.Add(field->FieldName, field);
}

TovField* FindField(const TovContainer& form, int id) {
    // Walk stops only on a component this lambda has just confirmed is a TovField, which is what
    // the static_cast relies on; later fields with the same Id are never reached.
    return static_cast<TovField*>(Walk(form, [&](TovComponent* component) {
        const auto* field = dynamic_cast<const TovField*>(component);
        return field && field->Id == id;
    }));
}

TovGrid* FindGrid(const TovContainer& form, int id) {
    return static_cast<TovGrid*>(Walk(form, [&](TovComponent* component) {
        const auto* grid = dynamic_cast<const TovGrid*>(component);
        return grid && grid->Id == id;
    }));
}

TovField* FindFieldByName(const TovContainer& form, std::string_view name) {
    return static_cast<TovField*>(Walk(form, [&](TovComponent* component) {
        const auto* field = dynamic_cast<const TovField*>(component);
        // The whole name must match; a prefix such as "им" for "ИМЯ" finds nothing.
        return field && support::Utf8SameText(field->FieldName, name);
    }));
}

TovLabel* FindCalcLabel(const TovContainer& form, std::string_view name) {
    return static_cast<TovLabel*>(Walk(form, [&](TovComponent* component) {
        const auto* label = dynamic_cast<const TovLabel*>(component);
        // A label without an Expression is passed over even when its name matches, so a later
        // label with the same name can be the one returned.
        return label && !label->Expression.empty() && support::Utf8SameText(label->LabelName, name);
    }));
}

TovForm* RootForm(const TovComponent& component) {
    const TovComponent* top = &component;
    while (top->Parent)
        top = top->Parent;
    // Casting away const lets callers change the form reached from a const component; a top that
    // is not a TovForm gives nullptr.
    return dynamic_cast<TovForm*>(const_cast<TovComponent*>(top));
}

std::string GetExpression(const TovComponent& component) {
    // Each class is tried in turn, and a component of none of these classes yields an empty
    // string.
    if (const auto* edit = dynamic_cast<const TovEdit*>(&component))
        return edit->Expression;
    if (const auto* calc = dynamic_cast<const TovCalcEdit*>(&component))
        return calc->Expression;
    if (const auto* date = dynamic_cast<const TovDateEdit*>(&component))
        return date->Expression;
    if (const auto* time = dynamic_cast<const TovTimeEdit*>(&component))
        return time->Expression;
    if (const auto* label = dynamic_cast<const TovLabel*>(&component))
        return label->Expression;
    return {};
}

bool GetRequired(const TovComponent& component) {
    if (const auto* edit = dynamic_cast<const TovEdit*>(&component))
        return edit->Required;
    if (const auto* calc = dynamic_cast<const TovCalcEdit*>(&component))
        return calc->Required;
    if (const auto* date = dynamic_cast<const TovDateEdit*>(&component))
        return date->Required;
    if (const auto* time = dynamic_cast<const TovTimeEdit*>(&component))
        return time->Required;
    if (const auto* memo = dynamic_cast<const TovMemo*>(&component))
        return memo->Required;
    if (const auto* combo = dynamic_cast<const TovComboBox*>(&component))
        return combo->Required;
    // Components of classes not listed here, such as TovCheckBox, always report false.
    if (const auto* counter = dynamic_cast<const TovCounter*>(&component)) {
        return counter->Required;
    }
    return false;
}

std::string GetDefaultValue(const TovComponent& component) {
    // A TovLookupComboBox is caught by this cast as well, since the tests read its DefaultValue
    // through this function.
    if (const auto* combo = dynamic_cast<const TovComboBox*>(&component)) {
        return combo->DefaultValue;
    }
    if (const auto* calc = dynamic_cast<const TovCalcEdit*>(&component))
        return calc->DefaultValue;
    return {};
}

bool IsFilterable(const TovComponent& component) {
    // TovComboBox covers lookups too.
    return Is<TovEdit>(&component) || Is<TovCalcEdit>(&component) || Is<TovDateEdit>(&component) ||
           Is<TovTimeEdit>(&component) || Is<TovMemo>(&component) || Is<TovCheckBox>(&component) ||
           Is<TovComboBox>(&component) || Is<TovCounter>(&component);
}

std::string NumberFormat(const TovComponent& component) {
    const auto* calc = dynamic_cast<const TovCalcEdit*>(&component);
    if (!calc)
        return {};
    // Zero or a negative precision gives the whole-number format "0"; Precission 3 gives "0."
    // followed by three zeros, "0.000".
    if (calc->Precission <= 0)
        return "0";
    return "0." + std::string(static_cast<size_t>(calc->Precission), '0');
}

std::string TimeFormatText(const TovTimeEdit& field) {
    switch (field.TimeFormat) {
        case kTimeFormatHHMM:
            return "hh:nn";
        case kTimeFormatHHMMSS:
            return "hh:nn:ss";
        // Any value other than the two handled above, kTimeFormatHH included, falls back to hours
        // only.
        default:
            return "hh";
    }
}

}  // namespace forms
