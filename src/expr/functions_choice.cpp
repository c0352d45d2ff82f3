// Choice functions: IIF, NZ, IFZ, IFE, NULL, MAXV, MINV, BLOCK.

#include "expr/functions_internal.h"
#include "expr/value_convert.h"

namespace expr::fn {

TValue Null(const TCall&) {
    return TValue::Null();
}

// Only the chosen branch was evaluated (TEFunction::Calc); the other one is Null here.
TValue Iif(const TCall& call) {
    const TValue& condition = call.Arg(0);
    if (condition.IsBlank()) {
        ToBoolean(TValue::Null());  // raises: Null does not convert to Boolean
    }
    if (condition.Kind() != db::TValueKind::Boolean) {
        return TValue::Null();
    }
    return condition.AsBool() ? call.Arg(1) : call.Arg(2);
}

TValue Nz(const TCall& call) {
    return call.Arg(0).IsBlank() ? call.Arg(1) : call.Arg(0);
}

TValue IfZ(const TCall& call) {
    return ToFloat(call.Arg(0)) == 0.0 ? call.Arg(1) : call.Arg(0);
}

TValue IfE(const TCall& call) {
    return ValueToText(call.Arg(0)).empty() ? call.Arg(1) : call.Arg(0);
}

TValue MaxV(const TCall& call) {
    if (call.Args.empty()) {
        return TValue::Null();
    }
    TValue result = call.Arg(0);
    for (const TValue& value : call.Args.subspan(1)) {
        if (CompareValues(value, result) > 0) {
            result = value;
        }
    }
    return result;
}

TValue MinV(const TCall& call) {
    if (call.Args.empty()) {
        return TValue::Null();
    }
    TValue result = call.Arg(0);
    for (const TValue& value : call.Args.subspan(1)) {
        if (CompareValues(value, result) < 0) {
            result = value;
        }
    }
    return result;
}

TValue Block(const TCall& call) {
    if (call.Args.empty()) {
        return TValue::Null();
    }
    return call.Args.back();
}

}  // namespace expr::fn
