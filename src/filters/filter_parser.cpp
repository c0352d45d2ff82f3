#include "filters/filter_parser.h"

#include <optional>

#include "db/value.h"
#include "expr/expression.h"
#include "expr/value_convert.h"
#include "support/locale_format.h"
#include "support/strconsts.h"
#include "support/tokenizer.h"

namespace filters {
namespace {

namespace rs = support::rs;
using support::TToken;

constexpr std::string_view kComparisons = "= <> <= >= == #";
constexpr std::string_view kAnd = " and ";
constexpr std::string_view kOr = "  or ";
// What is cut from the end when the condition after an operator was skipped: the operator
// without the blank in front of it (both " and " and "  or " end in four such characters).
constexpr size_t kOperatorCut = 4;

[[noreturn]] void Fail(const support::TResourceString& text) {
    throw EFilterParserError(support::Tr(text));
}

bool IsOther(const TToken& token, char character) {
    return token.Kind == character;
}

bool IsOperator(const TToken& token, std::string_view text) {
    return token.Kind == support::kTokenOperator && token.Text == text;
}

bool IsBooleanOperator(const TToken& token) {
    return IsOperator(token, "&") || IsOperator(token, "|");
}

// A computed value as the text CheckValue judges. Numbers are written with a point whatever
// the server's separator (they become SQL literals), Booleans as the 1 and 0 of check boxes.
std::string ValueText(const db::TValue& value) {
    switch (value.Kind()) {
        case db::TValueKind::Boolean:
            return value.AsBool() ? "1" : "0";
        case db::TValueKind::Integer:
            return std::to_string(value.AsInteger());
        case db::TValueKind::Float:
            return support::FloatToText(value.AsFloat(), '.');
        default:
            return expr::ValueToText(value);
    }
}

enum class TState { Field, Operator, Value, Boolean, Close };

// One run of the state machine over one filter text.
//
// Beyond the plain state machine it keeps the open brace groups and where the last boolean
// operator ended in the result, so that a condition skipped at the end of a group (or of the
// text) takes the operator in front of it away, and a group left empty counts as no condition:
// the result is always a statement the database accepts.
class TTranslation {
public:
    TTranslation(TSQLFilterParser& parser, std::string_view text) : parser_(parser), text_(text) {}

    std::string Run() {
        TToken token = Next();
        for (;;) {
            switch (state_) {
                case TState::Field:
                    if (IsOther(token, '{')) {
                        OpenGroup();
                        token = Next();
                        break;
                    }
                    if (token.Kind == support::kTokenEnd)
                        return Finish();
                    ReadField(token);
                    token = Next();
                    break;
                case TState::Operator:
                    ReadOperator(token);
                    token = Next();
                    break;
                case TState::Value:
                    token = ReadValue(std::move(token));
                    WriteCondition();
                    if (token.Kind == support::kTokenEnd)
                        return Finish();
                    state_ = IsOther(token, '}') ? TState::Close : TState::Boolean;
                    break;
                case TState::Boolean:
                    ReadBoolean(token);
                    token = Next();
                    break;
                case TState::Close:
                    if (IsOther(token, '}')) {
                        CloseGroup();
                        token = Next();
                        break;
                    }
                    if (IsBooleanOperator(token)) {
                        has_last_boolean_ = true;
                        state_ = TState::Boolean;
                        break;
                    }
                    if (token.Kind == support::kTokenEnd)
                        return Finish();
                    Fail(rs::fpboolopexpect);
            }
        }
    }

private:
    TToken Next() { return support::GetToken(text_, position_); }

    void OpenGroup() {
        ++brace_depth_;
        groups_.push_back(result_.size());
        result_ += '(';
    }

    void ReadField(const TToken& token) {
        if (token.Kind != support::kTokenBracketed)
            Fail(rs::fpsrcfldexcept);
        has_last_boolean_ = false;
        std::string name = token.Text;
        optional_ = name.starts_with('?');
        if (optional_)
            name.erase(0, 1);
        column_ = parser_.FieldSql(name);
        if (column_.empty()) {
            throw EFilterParserError(expr::FormatText(rs::fpsrcfldnotfound, name));
        }
        state_ = TState::Operator;
    }

    void ReadOperator(const TToken& token) {
        if (token.Kind != support::kTokenOperator)
            Fail(rs::fpcmpopexpect);
        if (kComparisons.find(token.Text) == std::string_view::npos)
            Fail(rs::invalidcmpop);
        operator_ = token.Text;
        if (operator_ == "==") {
            sql_operator_ = " containing ";
        } else if (operator_ == "#") {
            sql_operator_ = " not containing ";
        } else {
            sql_operator_ = operator_;
        }
        state_ = TState::Value;
    }

    // Collects the value's tokens; returns the token that ended it (end, "}", "&" or "|").
    TToken ReadValue(TToken token) {
        value_text_.clear();
        int parenthesis_depth = 0;
        for (;; token = Next()) {
            if (token.Kind == support::kTokenEnd || IsOther(token, '}'))
                return token;
            if (parenthesis_depth == 0 && IsBooleanOperator(token))
                return token;
            if (IsOperator(token, "("))
                ++parenthesis_depth;
            if (IsOperator(token, ")"))
                --parenthesis_depth;
            AppendValueToken(token);
        }
    }

    void AppendValueToken(const TToken& token) {
        if (token.Kind == support::kTokenBracketed) {
            value_text_ += '[' + token.Text + ']';
        } else if (token.Kind == support::kTokenQuoted) {
            const char quote = token.Text.find('"') == std::string::npos ? '"' : '\'';
            value_text_ += quote + token.Text + quote;
        } else {
            value_text_ += token.Text;
        }
    }

    db::TValue Compute() const {
        try {
            expr::TExpressionPtr tree = parser_.Builder->Build(value_text_);
            if (!tree) {
                throw EFilterParserError(support::Tr(rs::fpexprnotparsed));
            }
            return tree->Calc();
        } catch (const std::exception& error) {
            throw EFilterParserError(expr::FormatText(rs::fperrinexpr, value_text_, error.what()));
        }
    }

    void WriteCondition() {
        if (value_text_.empty())
            Fail(rs::fpexprexpect);
        const db::TValue value = Compute();
        // Null and Empty both mean "no value" here.
        const bool is_null = value.IsBlank();
        written_ = !(optional_ && is_null);
        if (!written_)
            return;
        if (is_null) {
            result_ += column_ + (operator_ == "<>" ? " is not null " : " is null ");
            return;
        }
        std::string literal = ValueText(value);
        if (!parser_.CheckValue(literal))
            Fail(rs::incompatibletypes);
        result_ += column_ + sql_operator_ + literal;
    }

    // token is "&" or "|".
    void ReadBoolean(const TToken& token) {
        if (!IsBooleanOperator(token))
            Fail(rs::fpboolopexpect);
        // Set even when the operator goes with a skipped condition: a filter that ends with an
        // operator is malformed whatever the values are.
        has_last_boolean_ = true;
        if (written_) {
            result_ += token.Text == "&" ? kAnd : kOr;
            operator_end_ = result_.size();
        }
        state_ = TState::Field;
    }

    // The result ends with an operator whose following condition was skipped.
    bool OperatorDangles() const {
        return operator_end_ != std::string::npos && result_.size() == operator_end_;
    }

    void CutDanglingOperator() {
        if (!OperatorDangles())
            return;
        result_.resize(result_.size() - kOperatorCut);
        operator_end_ = std::string::npos;
    }

    void CloseGroup() {
        // A "}" before its "{" would leave SQL the database refuses; the text is wrong here.
        if (brace_depth_ == 0)
            Fail(rs::charlbrexpext);
        --brace_depth_;
        CutDanglingOperator();
        if (!groups_.empty()) {
            const size_t open = groups_.back();
            groups_.pop_back();
            if (result_.size() == open + 1) {
                // Nothing inside was written: the group is no condition, like a skipped one.
                result_.resize(open);
                written_ = false;
                return;
            }
        }
        result_ += ')';
        written_ = true;
    }

    std::string Finish() {
        if (has_last_boolean_)
            Fail(rs::fpsrcfldexcept);
        if (brace_depth_ < 0)
            Fail(rs::charlbrexpext);
        if (brace_depth_ > 0)
            Fail(rs::charrbrexpect);
        CutDanglingOperator();
        return std::move(result_);
    }

    TSQLFilterParser& parser_;
    std::string_view text_;
    size_t position_ = 0;
    TState state_ = TState::Field;
    int brace_depth_ = 0;
    std::vector<size_t> groups_;  // where each open group's "(" stands in the result
    std::string result_;
    bool has_last_boolean_ = false;
    bool optional_ = false;
    bool written_ = false;
    size_t operator_end_ = std::string::npos;
    std::string column_;
    std::string operator_;
    std::string sql_operator_;
    std::string value_text_;
};

}  // namespace

std::string TSQLFilterParser::Parse(std::string_view filter) {
    return TTranslation(*this, filter).Run();
}

std::string TSQLFilterParser::FieldSql(const std::string&) {
    return {};
}

bool TSQLFilterParser::CheckValue(std::string&) {
    return true;
}

}  // namespace filters
