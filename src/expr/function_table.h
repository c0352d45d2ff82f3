#pragma once
// The table of built-in functions: name, argument signature (one type letter per argument,
// "..." for any number of any type) and result letter, in the fixed order the language
// defines. The parser checks calls against it; CallFunction runs them.

#include <span>
#include <string_view>

#include "db/value.h"
#include "expr/expression.h"

namespace expr {

// One call being evaluated: its node (for the context and the name as written) and its
// argument values.
struct TCall {
    const TEFunction& Node;
    std::span<const db::TValue> Args;

    TExpressionBuilder& Builder() const { return *Node.Builder; }
    const db::TValue& Arg(size_t index) const { return Args[index]; }
};

using TFunctionBody = db::TValue (*)(const TCall& call);

struct TFunctionInfo {
    std::string_view Name;       // upper case
    std::string_view Signature;  // "" no arguments, "..." any
    TTypeLetter Result;
    TFunctionBody Body;
};

constexpr int kFunctionCount = 88;

std::span<const TFunctionInfo> FunctionTable();
// Index of the function named `name` (without regard to case), or -1.
int FindFunction(std::string_view name);
bool IsVariadic(const TFunctionInfo& info);

// Applies the Null rule and runs the function of the node's table entry.
db::TValue CallFunction(const TEFunction& node, std::span<const db::TValue> args);

}  // namespace expr
