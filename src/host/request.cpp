#include "host/request.h"

#include <algorithm>

namespace host {

const std::string& TRequest::FieldValue(const TFields& fields, std::string_view name) {
    static const std::string kEmpty;
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [name](const auto& field) { return field.first == name; });
    return found == fields.end() ? kEmpty : found->second;
}

bool TRequest::HasContentField(std::string_view name) const {
    return std::any_of(ContentFields.begin(), ContentFields.end(),
                       [name](const auto& field) { return field.first == name; });
}

}  // namespace host
