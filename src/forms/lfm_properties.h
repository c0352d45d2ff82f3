#pragma once
// Applying one property line of a form definition to the component it belongs to.

#include <string_view>

#include "forms/components.h"
#include "forms/lfm_reader.h"

namespace forms {

// The property list of one class group below TovComponent and TovField.
using TLfmApplyGroup = bool (*)(TovComponent&, std::string_view, const TLfmToken&, TLfmReader&);

// The property lists that apply to one component (its own class's and its ancestors'), chosen
// once when the component is created so that a property line costs no class tests.
class TLfmPropertyTarget {
public:
    explicit TLfmPropertyTarget(TovComponent& component);

    // Assigns a known property and returns true; false for a property none of the lists knows.
    // List and collection values are read from the reader when their opening token is the value.
    bool Apply(std::string_view name, const TLfmToken& value, TLfmReader& reader) const;

private:
    TovComponent& component_;
    TovField* field_;
    TLfmApplyGroup group_ = nullptr;
};

}  // namespace forms
