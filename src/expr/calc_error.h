#pragma once
// ECalcError: a syntax, type or evaluation error of the expression language. Its message is
// the code's text, then ": " and Data when Data is not empty. Position is the 1-based byte
// position of the parser for errors found while parsing, 0 for errors of evaluation.

#include <stdexcept>
#include <string>

#include "support/strconsts.h"

namespace expr {

enum class TCalcErrorCode {
    IncompatibleTypes = 0,
    IllegalStringOp = 1,
    IllegalNumericOp = 2,
    IllegalBooleanOp = 3,
    DivisionByZero = 4,
    InvalidNumber = 5,
    ArgumentExpected = 6,
    EndOfLineExpected = 7,
    SquareBracketExpected = 8,
    BracketExpected = 9,
    OperationExpected = 10,
    OperandExpected = 11,
    FunctionNotFound = 12,
    IncorrectArgumentCount = 13,
    IncompatibleArgument = 14,
    CommaExpected = 15,
    FieldNameEmpty = 16,
    FieldNotFound = 17,
    UnknownFieldSource = 18,
    FieldIsNotObject = 19,
    IllegalDateOp = 20,
    // Our own addition: input nested deeper than the parser and the tree allow.
    NestedTooDeeply = 21,
};

const support::TResourceString& CalcErrorText(TCalcErrorCode code);

class ECalcError : public std::runtime_error {
public:
    ECalcError(TCalcErrorCode code, std::string data = {}, int position = 0);

    int Code() const { return static_cast<int>(code_); }
    TCalcErrorCode ErrorCode() const { return code_; }
    const std::string& Data() const { return data_; }
    int Position() const { return position_; }

private:
    TCalcErrorCode code_;
    std::string data_;
    int position_;
};

}  // namespace expr
