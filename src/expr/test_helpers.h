#pragma once
// Helpers shared by the expression tests: evaluate a text with a bare builder (no form, no
// session) or with a given one, and show a value with its kind so that 7 and 7.0 differ.

#include <string>
#include <string_view>

#include "db/value.h"
#include "expr/expression.h"
#include "expr/value_convert.h"

namespace expr::testing {

inline db::TValue Eval(TExpressionBuilder& builder, std::string_view text) {
    const TExpressionPtr tree = builder.Build(text);
    return tree ? tree->Calc() : db::TValue::Null();
}

inline db::TValue Eval(std::string_view text) {
    TExpressionBuilder builder;
    return Eval(builder, text);
}

// "Integer 7", "Float 3.5", "String abc", "Boolean True", "Null", "DateTime 01.02.2016".
inline std::string Show(const db::TValue& value) {
    switch (value.Kind()) {
        case db::TValueKind::Empty:
            return "Empty";
        case db::TValueKind::Null:
            return "Null";
        case db::TValueKind::Boolean:
            return "Boolean " + ValueToText(value);
        case db::TValueKind::Integer:
            return "Integer " + ValueToText(value);
        case db::TValueKind::Float:
            return "Float " + ValueToText(value);
        case db::TValueKind::String:
            return "String " + ValueToText(value);
        case db::TValueKind::DateTime:
            return "DateTime " + ValueToText(value);
    }
    return "?";
}

// The message of the exception the evaluation raises, or "no error".
template <class TException = std::exception>
std::string ErrorOf(TExpressionBuilder& builder, std::string_view text) {
    try {
        Eval(builder, text);
    } catch (const TException& error) {
        return error.what();
    }
    return "no error";
}

inline std::string ErrorOf(std::string_view text) {
    TExpressionBuilder builder;
    return ErrorOf(builder, text);
}

}  // namespace expr::testing
