#pragma once
// Translatable texts of the form definition parser.

#include "support/strconsts.h"

namespace forms::rs {

inline constexpr support::TResourceString unknowntoken{"rsunknowntoken", "Unknown token"};
inline constexpr support::TResourceString unknownobject{"rsunknownobject", "Unknown object"};
inline constexpr support::TResourceString unexpectedeof{"rsunexpectedeof",
                                                        "Unexpected end of file"};
inline constexpr support::TResourceString propassignexpected{"rspropassignexpected",
                                                             "Property assignment expected"};
// The nesting limit keeps a hostile or broken text from exhausting the stack.
inline constexpr support::TResourceString objectstoodeep{"rsobjectstoodeep",
                                                         "Objects nested too deeply"};
inline constexpr support::TResourceString invalidinteger{"rsinvalidinteger",
                                                         "'%s' is not a valid integer value"};
inline constexpr support::TResourceString invalidfloat{"rsinvalidfloat",
                                                       "'%s' is not a valid floating point value"};

}  // namespace forms::rs
