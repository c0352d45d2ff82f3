// Evaluation of the operator nodes and of function calls.

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

#include "expr/calc_error.h"
#include "expr/expression.h"
#include "expr/function_table.h"

namespace expr {

namespace {

using db::TValue;
using db::TValueKind;

// Six of TBinaryOp's operators compare. Operators outside this set take the arithmetic or logical
// paths below.
bool IsComparison(TBinaryOp op) {
    return op == TBinaryOp::Equal || op == TBinaryOp::NotEqual || op == TBinaryOp::Less ||
           op == TBinaryOp::LessEqual || op == TBinaryOp::Greater || op == TBinaryOp::GreaterEqual;
}

template <class T>
bool Compare(TBinaryOp op, const T& a, const T& b) {
    switch (op) {
        case TBinaryOp::Equal:
            return a == b;
        case TBinaryOp::NotEqual:
            return !(a == b);
        case TBinaryOp::Less:
            return a < b;
        case TBinaryOp::LessEqual:
            return a <= b;
        case TBinaryOp::Greater:
            return a > b;
        case TBinaryOp::GreaterEqual:
            return a >= b;
        default:
            return false;
    }
}

// Every evaluation error leaves through here as ECalcError with its code.
[[noreturn]] void Raise(TCalcErrorCode code) {
    throw ECalcError(code);
}

// Equal is true only when both sides are blank, so Null = 5 is false and Null <> 5 is true. Every
// other operator, And and Or included, gives Null.
TValue NullCase(TBinaryOp op, const TValue& left, const TValue& right) {
    const bool both_null = left.IsBlank() && right.IsBlank();
    if (op == TBinaryOp::Equal) {
        return both_null;
    }
    if (op == TBinaryOp::NotEqual) {
        return !both_null;
    }
    return TValue::Null();
}

// Ordering comparisons and arithmetic on two Booleans raise IllegalBooleanOp.
TValue BooleanCase(TBinaryOp op, bool a, bool b) {
    switch (op) {
        case TBinaryOp::And:
            return a && b;
        case TBinaryOp::Or:
            return a || b;
        case TBinaryOp::Equal:
            return a == b;
        case TBinaryOp::NotEqual:
            return a != b;
        default:
            Raise(TCalcErrorCode::IllegalBooleanOp);
    }
}

// A Boolean counts as 1 or 0 in whole arithmetic and comparisons.
int64_t AsWhole(const TValue& value) {
    return value.Kind() == TValueKind::Boolean ? (value.AsBool() ? 1 : 0) : value.AsInteger();
}

// Whole numbers stay whole unless the result leaves 64 bits; then it is computed as Float.
std::optional<TValue> IntegerArithmetic(TBinaryOp op, int64_t a, int64_t b) {
    // The overflow builtins report when the exact result does not fit. INT64_MAX + 1 then falls
    // back to Float and gives about 9.22e18. Operators other than the three leave through the
    // default branch.
    int64_t result = 0;
    bool overflow = false;
    switch (op) {
        case TBinaryOp::Plus:
            overflow = __builtin_add_overflow(a, b, &result);
            break;
        case TBinaryOp::Minus:
            overflow = __builtin_sub_overflow(a, b, &result);
            break;
        case TBinaryOp::Multiply:
            overflow = __builtin_mul_overflow(a, b, &result);
            break;
        default:
            return std::nullopt;
    }
    if (overflow) {
        return std::nullopt;
    }
    return TValue(result);
}

TValue NumberCase(TBinaryOp op, const TValue& left, const TValue& right) {
    // Any Float operand makes the whole operation use doubles.
    const bool whole = left.Kind() != TValueKind::Float && right.Kind() != TValueKind::Float;
    if (IsComparison(op)) {
        if (whole) {
            return Compare(op, AsWhole(left), AsWhole(right));
        }
        return Compare(op, left.ToDouble(), right.ToDouble());
    }
    // Division always gives Float, so 7 / 2 is 3.5. A divisor of 0 or 0.0 raises DivisionByZero.
    if (op == TBinaryOp::Divide) {
        if (right.ToDouble() == 0.0) {
            Raise(TCalcErrorCode::DivisionByZero);
        }
        return left.ToDouble() / right.ToDouble();
    }
    if (whole) {
        if (auto result = IntegerArithmetic(op, AsWhole(left), AsWhole(right))) {
            return *result;
        }
    }
    const double a = left.ToDouble();
    const double b = right.ToDouble();
    switch (op) {
        case TBinaryOp::Plus:
            return a + b;
        case TBinaryOp::Minus:
            return a - b;
        case TBinaryOp::Multiply:
            return a * b;
        default:
            Raise(TCalcErrorCode::IllegalNumericOp);
    }
}

// Strings are compared byte by byte, so the comparison is case-sensitive. + joins the two strings.
TValue StringCase(TBinaryOp op, const std::string& a, const std::string& b) {
    if (op == TBinaryOp::Plus) {
        return a + b;
    }
    if (IsComparison(op)) {
        return Compare(op, a, b);
    }
    Raise(TCalcErrorCode::IllegalStringOp);
}

// Dates are compared by their day numbers. Arithmetic on two dates raises IllegalDateOp.
TValue DateCase(TBinaryOp op, double a, double b) {
    if (IsComparison(op)) {
        return Compare(op, a, b);
    }
    Raise(TCalcErrorCode::IllegalDateOp);
}

}  // namespace

TEUnary::TEUnary(TExpressionBuilder& builder, bool is_not, TExpressionPtr operand)
    : TExpression(builder), IsNot(is_not), Operand(std::move(operand)) {
    // Depth counts the levels of the tree below and including this node.
    Depth = Operand->Depth + 1;
}

TValue TEUnary::Calc() const {
    const TValue value = Operand->Calc();
    // A blank operand gives Null for both NOT and negation.
    if (value.IsBlank()) {
        return TValue::Null();
    }
    if (IsNot) {
        if (value.Kind() == TValueKind::Boolean) {
            return !value.AsBool();
        }
        if (value.Kind() == TValueKind::Integer) {
            // NOT of an Integer is true only for 0.
            return value.AsInteger() == 0;
        }
        Raise(TCalcErrorCode::IllegalBooleanOp);
    }
    switch (value.Kind()) {
        case TValueKind::Float:
            return -value.AsFloat();
        case TValueKind::Boolean:
            return TValue(static_cast<int64_t>(value.AsBool() ? -1 : 0));
        case TValueKind::Integer:
            // -INT64_MIN does not fit in 64 bits, so that one value is negated as a double.
            if (value.AsInteger() == INT64_MIN) {
                return -static_cast<double>(value.AsInteger());
            }
            return -value.AsInteger();
        case TValueKind::DateTime:
            Raise(TCalcErrorCode::IllegalDateOp);
        default:
            Raise(TCalcErrorCode::IllegalNumericOp);
    }
}

TEBinary::TEBinary(TExpressionBuilder& builder, TBinaryOp op, TExpressionPtr left,
                   TExpressionPtr right)
    : TExpression(builder), Left(std::move(left)), Right(std::move(right)), Op(op) {
    Depth = std::max(Left->Depth, Right->Depth) + 1;
}

std::string_view TEBinary::OpText() const {
    static constexpr std::string_view kTexts[] = {"|",  "&", "=", "<>", "<=", "<",
                                                  ">=", ">", "+", "-",  "*",  "/"};
    // The array is indexed by the enumerator's value, so its order has to follow TBinaryOp's.
    return kTexts[static_cast<int>(Op)];
}

TTypeLetter TEBinary::ExprType() const {
    switch (Op) {
        case TBinaryOp::Multiply:
        case TBinaryOp::Minus:
        case TBinaryOp::Divide:
            return 'n';
        case TBinaryOp::Plus: {
            const TTypeLetter a = Left->ExprType();
            const TTypeLetter b = Right->ExprType();
            // + takes the first of 'n', 's' and 'b' that either side has. So 'n' plus 's' is 'n',
            // and two 'v' operands give 'v'. Comparisons, & and | are 'b'.
            for (const TTypeLetter letter : {'n', 's', 'b'}) {
                if (a == letter || b == letter) {
                    return letter;
                }
            }
            return 'v';
        }
        default:
            return 'b';
    }
}

TValue TEBinary::Calc() const {
    // Both sides are always evaluated, & and | included, so a failing right side raises even when
    // the left side already decides the result.
    const TValue left = Left->Calc();
    const TValue right = Right->Calc();
    // Empty (a label not computed) counts as Null here.
    if (left.IsBlank() || right.IsBlank()) {
        return NullCase(Op, left, right);
    }
    const TValueKind a = left.Kind();
    const TValueKind b = right.Kind();
    // Two Booleans are tested before the numeric case, so they always reach BooleanCase.
    if (a == TValueKind::Boolean && b == TValueKind::Boolean) {
        return BooleanCase(Op, left.AsBool(), right.AsBool());
    }
    if (left.IsNumeric() && right.IsNumeric()) {
        return NumberCase(Op, left, right);
    }
    if (a == TValueKind::String && b == TValueKind::String) {
        return StringCase(Op, left.AsString(), right.AsString());
    }
    if (a == TValueKind::DateTime && b == TValueKind::DateTime) {
        return DateCase(Op, left.AsDateTime().Days, right.AsDateTime().Days);
    }
    Raise(TCalcErrorCode::IncompatibleTypes);
}

TEFunction::TEFunction(TExpressionBuilder& builder, std::string name, int index, TExprArr args)
    : TExpression(builder), FuncName(std::move(name)), Index(index), Args(std::move(args)) {}

TTypeLetter TEFunction::ExprType() const {
    // The result type comes from the function's row in FunctionTable(), found by Index.
    return FunctionTable()[Index].Result;
}

TValue TEFunction::Calc() const {
    // Arguments left unevaluated stay Null when CallFunction receives them.
    std::vector<TValue> values(Args.size(), TValue::Null());
    try {
        if (FunctionTable()[Index].Name != "IIF") {
            for (size_t index = 0; index < Args.size(); ++index) {
                values[index] = Args[index]->Calc();
            }
        } else {
            // Only the branch the condition chooses is evaluated.
            values[0] = Args[0]->Calc();
            // When IIF's condition is not Boolean, neither branch is evaluated and both stay Null.
            if (values[0].Kind() == TValueKind::Boolean) {
                const size_t branch = values[0].AsBool() ? 1 : 2;
                values[branch] = Args[branch]->Calc();
            }
        }
        return CallFunction(*this, values);
    } catch (const std::exception& error) {
        // The class, code and position of the first error are not kept: nested calls stack
        // their names in front of its message.
        throw std::runtime_error(FuncName + " -> " + error.what());
    }
}

}  // namespace expr
