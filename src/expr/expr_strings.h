#pragma once
// Texts of the expression engine. They live with every other text in support/strconsts.h;
// `rs::` in this subsystem names that list.

#include "support/strconsts.h"

namespace expr {
namespace rs = support::rs;
}  // namespace expr
