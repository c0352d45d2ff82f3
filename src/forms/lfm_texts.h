#pragma once
// Translatable texts of the form definition parser. They live with every other text in
// support/strconsts.h; `rs::` in this subsystem names that list.

#include "support/strconsts.h"

namespace forms {
namespace rs = support::rs;
}  // namespace forms
