/*
 * Maps error codes to their translated texts and builds the exception message from the text and
 * the optional data.
 */
#include "expr/calc_error.h"

#include <array>

#include "expr/expr_strings.h"

namespace expr {

namespace {

std::string MessageOf(TCalcErrorCode code, const std::string& data) {
    std::string message = support::Tr(CalcErrorText(code));
    if (!data.empty()) {
        // With data "x" the message reads "<text>: x"; without data it is the text alone.
        message += ": " + data;
    }
    return message;
}

}  // namespace

const support::TResourceString& CalcErrorText(TCalcErrorCode code) {
    namespace rs = support::rs;
    // Indexed by the code's numeric value, so the order must follow the enum: 22 entries for codes
    // 0 to 21. at() throws std::out_of_range for any other value.
    static constexpr std::array<const support::TResourceString*, 22> kTexts = {
        &rs::incompatibletypes,  &rs::illegalstrop,      &rs::illegalnumop,
        &rs::illegalboolop,      &rs::divzero,           &rs::invalidnumber,
        &rs::argexpected,        &rs::endlineexpected,   &rs::sqbrexpected,
        &rs::brexpected,         &rs::opexpected,        &rs::operandexpected,
        &rs::funcnotfound,       &rs::incorrectargcount, &rs::incompatiblearg,
        &rs::commaexpected,      &rs::fieldnameempty,    &rs::errfieldnotfound,
        &rs::unknownfieldsource, &rs::notobjfield,       &rs::illegaldateop,
        &expr::rs::exprtoodeep,
    };
    return *kTexts.at(static_cast<size_t>(code));
}

ECalcError::ECalcError(TCalcErrorCode code, std::string data, int position)
    : std::runtime_error(MessageOf(code, data)),
      code_(code),
      data_(std::move(data)),
      position_(position) {}

}  // namespace expr
