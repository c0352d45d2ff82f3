/*
 * Tests of the expression language, each building texts with a TExpressionBuilder or through the
 * helpers Eval, Show and ErrorOf. They cover values and precedence, blank texts that yield no
 * tree, syntax errors with their code, 1-based position and data, message wording, errors that
 * only evaluation raises, static types, and the depth limits. Show renders a value as its kind
 * followed by its text, such as "Float 7".
 */
#include "expr/expression.h"

#include <gtest/gtest.h>

#include "expr/calc_error.h"
#include "expr/test_helpers.h"

namespace expr {
namespace {

using testing::ErrorOf;
using testing::Eval;
using testing::Show;

// Each text is paired with Show's rendering of its value. "10 - 4 - 3" gives 3 because it groups
// as (10 - 4) - 3; grouping from the right would give 9. "!1 = 2" is True because "!" negates the
// whole comparison 1 = 2, which is False. TRUNC(9000000000000000000) * 2 would be above the
// largest 64-bit integer (about 9.22E18), so the product comes out as a Float instead of a wrapped
// Integer.
TEST(Expression, EvaluatesOperatorsByPrecedence) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1 + 2 * 3", "Float 7"},
        {"(1 + 2) * 3", "Float 9"},
        {"10 - 4 - 3", "Float 3"},  // left-associative
        {"2 * -3", "Float -6"},
        {"-2 * 3", "Float -6"},
        {"7 / 2", "Float 3.5"},
        {"'ab' + 'cd'", "String abcd"},
        {"'b' > 'a'", "Boolean True"},
        {"'B' < 'a'", "Boolean True"},  // case-sensitive, byte order
        {"1 < 2 & 2 < 3", "Boolean True"},
        {"1 > 2 | 2 < 3", "Boolean True"},
        {"1 = 1 & 1 = 2 | 1 = 1", "Boolean True"},  // & binds tighter than |
        {"!1 = 2", "Boolean True"},                 // "!" covers the whole comparison
        {"1 = 1 & !1 = 2", "Boolean True"},
        {"1 <> 2", "Boolean True"},
        {"2 <= 2", "Boolean True"},
        {"3 >= 4", "Boolean False"},
        {"NULL = NULL", "Boolean True"},
        {"NULL = 1", "Boolean False"},
        {"NULL <> 1", "Boolean True"},
        {"NULL + 1", "Null"},
        {"NULL < 1", "Null"},
        {"-NULL", "Null"},
        {"LENGTH('ab') + LENGTH('c')", "Integer 3"},         // whole numbers stay whole
        {"LENGTH('ab') / LENGTH('ab')", "Float 1"},          // "/" always gives a Float
        {"TRUNC(9000000000000000000) * 2", "Float 1.8E19"},  // no silent wrap-around
        {"(1 = 1) = (2 = 2)", "Boolean True"},
        {"1 // a comment\n", "Float 1"},
        {"1 /* a */ + /* b */ 2", "Float 3"},
        {"LENGTH /* between name and bracket */ ('abc')", "Integer 3"},
        {"\"It's\"", "String It's"},
        {"  .5 + 1.", "Float 1.5"},
    };
    // SCOPED_TRACE adds the text to any failure, so a failing row can be found among the others.
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Show(Eval(text)), expected);
    }
}

// One builder is reused for all four texts. Text that is only white space or comments, even an
// unclosed block comment, builds a null tree rather than raising an error.
TEST(Expression, BlankTextBuildsNoTree) {
    TExpressionBuilder builder;
    for (std::string_view text : {"", "   \t\r\n", "// only a comment", "/* open comment"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(builder.Build(text), nullptr);
    }
}

// Position is the 1-based byte offset the parser had reached. For "'ab' + 1" it is 9, one past the
// 8-byte text, because the type clash is found after the right operand. In "'It''s'" the first
// string ends at byte 4 and a new string starts at 5, where an operator was expected. Data holds
// the name or number text involved and is empty otherwise. "[Name]" fails only because no form is
// set.
TEST(Expression, RejectsBadTextWithCodeAndPosition) {
    const struct {
        std::string_view text;
        TCalcErrorCode code;
        int position;
        std::string_view data;
    } cases[] = {
        {"'ab' + 1", TCalcErrorCode::IncompatibleTypes, 9, ""},
        {"!'a'", TCalcErrorCode::IncompatibleTypes, 5, ""},
        {"-'a'", TCalcErrorCode::IncompatibleTypes, 5, ""},
        {"!", TCalcErrorCode::IncompatibleTypes, 2, ""},
        {"'It''s'", TCalcErrorCode::OperationExpected, 5, ""},
        {"1 2", TCalcErrorCode::OperationExpected, 3, ""},
        {"1)", TCalcErrorCode::OperationExpected, 2, ""},
        {"(1", TCalcErrorCode::BracketExpected, 3, ""},
        {"()", TCalcErrorCode::OperandExpected, 2, ""},
        {"1 +", TCalcErrorCode::OperandExpected, 4, ""},
        {"* 2", TCalcErrorCode::OperandExpected, 1, ""},
        {"-DATE", TCalcErrorCode::IncompatibleTypes, 6, ""},
        {"1.2.3", TCalcErrorCode::InvalidNumber, 1, "1.2.3"},
        {"2 + .", TCalcErrorCode::InvalidNumber, 5, "."},
        {"'open", TCalcErrorCode::EndOfLineExpected, 1, ""},
        {"1 + \"open", TCalcErrorCode::EndOfLineExpected, 5, ""},
        {"[]", TCalcErrorCode::FieldNameEmpty, 1, ""},
        {"[Name", TCalcErrorCode::SquareBracketExpected, 1, ""},
        {"[Name]", TCalcErrorCode::FieldNotFound, 7, "Name"},  // no form
        {"SUM(1 2)", TCalcErrorCode::CommaExpected, 7, ""},
        {"SUM(,)", TCalcErrorCode::ArgumentExpected, 5, ""},
        {"LENGTH('a'", TCalcErrorCode::BracketExpected, 11, ""},
        {"FOO(1)", TCalcErrorCode::FunctionNotFound, 1, "FOO"},
        {"foo", TCalcErrorCode::FunctionNotFound, 1, "foo"},
        {"LENGTH('a', 'b')", TCalcErrorCode::IncorrectArgumentCount, 17, "LENGTH"},
        {"LENGTH(1)", TCalcErrorCode::IncompatibleArgument, 10, "LENGTH"},
        {"UPPER(CUT('abc', 'x', 1))", TCalcErrorCode::IncompatibleArgument, 25, "CUT"},
        {"HOUROF(TIME)", TCalcErrorCode::IncompatibleArgument, 13, "HOUROF"},
        {"DATE(1)", TCalcErrorCode::IncorrectArgumentCount, 8, "DATE"},
        {"IIF(1, 2, 3)", TCalcErrorCode::IncompatibleArgument, 13, "IIF"},
    };
    // Each row gets a fresh builder, so its position starts over. If Build returns without
    // throwing, the row fails.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        TExpressionBuilder builder;
        try {
            builder.Build(row.text);
            ADD_FAILURE() << "no error";
        } catch (const ECalcError& error) {
            EXPECT_EQ(error.ErrorCode(), row.code) << error.what();
            EXPECT_EQ(error.Position(), row.position);
            EXPECT_EQ(error.Data(), row.data);
        }
    }
}

// The message is the error's text, followed by ": " and the data only when the data is not empty.
TEST(Expression, MessageJoinsTextAndData) {
    EXPECT_EQ(ErrorOf("FOO"), "Function not found: FOO");
    EXPECT_EQ(ErrorOf("1.2.3"), "Invalid number: 1.2.3");
    EXPECT_EQ(ErrorOf("(1"), "Bracket expected");
}

// Every text here parses. The error only appears when Calc runs, and it carries position 0 because
// parsing has finished. NZ results keep the tree's types open, so a string meeting a number is
// only found at run time.
TEST(Expression, EvaluationErrorsCarryNoPosition) {
    const std::pair<std::string_view, TCalcErrorCode> cases[] = {
        {"7 / 0", TCalcErrorCode::DivisionByZero},
        {"7 / (1 - 1)", TCalcErrorCode::DivisionByZero},
        {"'ab' - 'cd'", TCalcErrorCode::IllegalStringOp},
        {"'ab' * 'cd'", TCalcErrorCode::IllegalStringOp},
        {"1 & 2", TCalcErrorCode::IllegalNumericOp},
        {"(1 = 1) + (1 = 1)", TCalcErrorCode::IllegalBooleanOp},
        {"(1 = 1) < (1 = 2)", TCalcErrorCode::IllegalBooleanOp},
        {"DATE - DATE", TCalcErrorCode::IllegalDateOp},
        {"DATE + DATE", TCalcErrorCode::IllegalDateOp},
        {"NZ(NULL, 'a') + NZ(NULL, 1)",
         TCalcErrorCode::IncompatibleTypes},  // a string meets a number
        {"NZ(NULL, DATE) = NZ(NULL, 1)", TCalcErrorCode::IncompatibleTypes},
    };
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        TExpressionBuilder builder;
        // Dereferencing the tree is fine because every text in the list contains an expression.
        const TExpressionPtr tree = builder.Build(text);
        try {
            tree->Calc();
            ADD_FAILURE() << "no error";
        } catch (const ECalcError& error) {
            EXPECT_EQ(error.ErrorCode(), code) << error.what();
            EXPECT_EQ(error.Position(), 0);
        }
    }
}

// The type comes from the tree right after parsing, without evaluating it. "'a' * 'b'" and "(1 =
// 1) + (1 = 1)" still get a type here even though evaluating them raises an error. "NULL + 'b'"
// takes its type from the side that is not NULL.
TEST(Expression, StaticTypes) {
    const std::pair<std::string_view, TTypeLetter> cases[] = {
        {"1", 'n'},
        {"'a'", 's'},
        {"-1", 'n'},
        {"!1 = 1", 'b'},
        {"1 + 1", 'n'},
        {"'a' + 'b'", 's'},
        {"NULL + 'b'", 's'},
        {"NULL + NULL", 'v'},
        {"'a' * 'b'", 'n'},
        {"1 < 2", 'b'},
        {"DATE", 'd'},
        {"TIME", 'd'},
        {"CTIME('1:00')", 't'},
        {"GETVAR('x')", 'v'},
        {"(1 = 1) + (1 = 1)", 'b'},
    };
    for (const auto& [text, type] : cases) {
        SCOPED_TRACE(text);
        TExpressionBuilder builder;
        EXPECT_EQ(builder.Build(text)->ExprType(), type);
    }
}

// Builds a text from `count` copies of `piece`, to make very deep or very long inputs.
std::string Repeat(std::string_view piece, int count) {
    std::string text;
    for (int index = 0; index < count; ++index) {
        text += piece;
    }
    return text;
}

// Each text has 100000 levels of nesting and must end with NestedTooDeeply rather than exhausting
// the stack. The unclosed "LENGTH(CSTR(" and "IIF(" texts report nesting, not a missing bracket,
// so the depth check fires before the end of the text is reached.
TEST(Expression, DeepNestingEndsWithAClearError) {
    const std::string cases[] = {
        Repeat("(", 100000) + "1" + Repeat(")", 100000),
        Repeat("-(", 100000) + "1" + Repeat(")", 100000),
        "1" + Repeat(" + 1", 100000),  // a long chain nests in the tree, not in the parser
        Repeat("LENGTH(CSTR(", 100000),
        Repeat("IIF(1 = 1, ", 100000),
    };
    for (const std::string& text : cases) {
        // Only the first 24 bytes go into the trace, to keep very long texts out of failure
        // messages.
        SCOPED_TRACE(text.substr(0, 24));
        TExpressionBuilder builder;
        try {
            builder.Build(text);
            ADD_FAILURE() << "no error";
        } catch (const ECalcError& error) {
            EXPECT_EQ(error.ErrorCode(), TCalcErrorCode::NestedTooDeeply);
            EXPECT_STREQ(error.what(), "Expression is nested too deeply");
        }
    }
    // Nesting that real formulas use stays well inside the limits.
    std::string fine = "1";
    for (int index = 0; index < 100; ++index) {
        fine = "(" + fine + " + 1)";
    }
    EXPECT_EQ(Show(Eval(fine)), "Float 101");
    EXPECT_EQ(Show(Eval("0" + Repeat(" + 1", 500))), "Float 500");
}

}  // namespace
}  // namespace expr
