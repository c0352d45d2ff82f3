// The recursive-descent parser of Build. Levels from the loosest binding: 0 "|", 1 "&",
// 2 prefix "!" over a whole comparison, 3 comparisons, 4 "+" "-", 5 "*" "/", 6 prefix "-"
// and parentheses, 7 operands.

#include <algorithm>
#include <charconv>
#include <span>

#include "expr/calc_error.h"
#include "expr/expression.h"
#include "expr/field_ref.h"
#include "expr/function_table.h"

namespace expr {

namespace {

// Deeper input would risk the stack while parsing, evaluating or freeing the tree.
constexpr int kMaxNesting = 200;
// Checked rejects any operator or call node whose Depth exceeds this. kMaxNesting instead counts
// the parentheses and argument lists open at the same moment.
constexpr int kMaxTreeDepth = 1000;
// The same for all the trees of labels computed inside one another.
constexpr int kMaxTotalDepth = 2000;

// A binary operator's spelling, matched at the current position, and the node operator it builds.
// Levels 2 and 6 have no table because they only handle prefix operators.
struct TOperator {
    std::string_view Text;
    TBinaryOp Op;
};

constexpr TOperator kLevel0[] = {{"|", TBinaryOp::Or}};
constexpr TOperator kLevel1[] = {{"&", TBinaryOp::And}};
// Longer operators first, so that "<>" and "<=" are not read as "<".
constexpr TOperator kLevel3[] = {{"=", TBinaryOp::Equal},         {"<>", TBinaryOp::NotEqual},
                                 {"<=", TBinaryOp::LessEqual},    {"<", TBinaryOp::Less},
                                 {">=", TBinaryOp::GreaterEqual}, {">", TBinaryOp::Greater}};
// Binary minus is only seen after a left operand. A leading '-' is taken first by ParseNegation,
// so "2--3" parses as 2 minus negated 3.
constexpr TOperator kLevel4[] = {{"+", TBinaryOp::Plus}, {"-", TBinaryOp::Minus}};
constexpr TOperator kLevel5[] = {{"*", TBinaryOp::Multiply}, {"/", TBinaryOp::Divide}};

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// The dot counts as a number character anywhere, so a run such as "1.2.3" is collected whole and
// then refused by ParseNumber.
bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// Reads one text left to right, with pos_ as a byte offset into the builder's own copy. Every
// error carries pos_ + 1 as a 1-based position.
class TParser {
public:
    TParser(TExpressionBuilder& builder, std::string_view text) : builder_(builder), text_(text) {}

    // Leading blanks are skipped here because each token only skips the blanks after it. A blank
    // text yields a null root without error. Leftover input fails: in "1 2" the parse stops after
    // the number and reports position 3.
    TExpressionPtr Parse() {
        SkipBlanks();
        TExpressionPtr root = ParseLevel(0);
        if (!AtEnd()) {
            Fail(TCalcErrorCode::OperationExpected);
        }
        return root;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    bool LooksAt(std::string_view token) const { return text_.substr(pos_).starts_with(token); }

    [[noreturn]] void Fail(TCalcErrorCode code, std::string data = {}) const {
        FailAt(code, pos_, std::move(data));
    }
    // The position goes into the builder as well as into the exception, so the builder also shows
    // where parsing stopped.
    [[noreturn]] void FailAt(TCalcErrorCode code, size_t at, std::string data = {}) const {
        builder_.position_ = static_cast<int>(at) + 1;
        throw ECalcError(code, std::move(data), static_cast<int>(at) + 1);
    }

    // White space and comments after every token.
    void SkipBlanks() {
        while (!AtEnd()) {
            if (IsBlank(text_[pos_])) {
                ++pos_;
            } else if (LooksAt("//")) {
                const size_t end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (LooksAt("/*")) {
                const size_t end = text_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    void Skip(size_t count) {
        pos_ += count;
        SkipBlanks();
    }

    // Nodes may not grow taller than the evaluator's recursion can afford.
    TExpressionPtr Checked(TExpressionPtr node) {
        if (node->Depth > kMaxTreeDepth) {
            Fail(TCalcErrorCode::NestedTooDeeply);
        }
        return node;
    }

    // The first matching entry wins, so table order matters. An empty span returns null and ends
    // ParseLevel's operator loop at once.
    const TOperator* MatchOperator(std::span<const TOperator> operators) const {
        for (const TOperator& candidate : operators) {
            if (LooksAt(candidate.Text)) {
                return &candidate;
            }
        }
        return nullptr;
    }

    static std::span<const TOperator> OperatorsOf(int level) {
        switch (level) {
            case 0:
                return kLevel0;
            case 1:
                return kLevel1;
            case 3:
                return kLevel3;
            case 4:
                return kLevel4;
            case 5:
                return kLevel5;
            default:
                return {};
        }
    }

    // Each level parses the next tighter level for its operands and loops over its own operators,
    // so chains associate to the left: "8-2-1" builds (8-2)-1. Level 2 takes at most one '!'. In
    // "!!a" the second '!' finds no operand and fails as incompatible types, while "!(!a)" is
    // accepted.
    TExpressionPtr ParseLevel(int level) {
        if (level == 6) {
            return ParseNegation();
        }
        bool negate = false;
        if (level == 2 && Peek() == '!') {
            Skip(1);
            negate = true;
        }
        TExpressionPtr left = ParseLevel(level + 1);
        if (negate) {
            // A missing operand gives the letter '?', so a bare "!" fails as incompatible types
            // rather than as a missing operand.
            const TTypeLetter type = left ? left->ExprType() : '?';
            if (type != 'b' && type != 'v') {
                Fail(TCalcErrorCode::IncompatibleTypes);
            }
            left = Checked(std::make_unique<TEUnary>(builder_, true, std::move(left)));
        }
        const std::span<const TOperator> operators = OperatorsOf(level);
        while (const TOperator* found = MatchOperator(operators)) {
            // A missing left operand means the text began with a binary operator. There is no
            // prefix '+', so "+1" fails here with OperandExpected.
            if (!left) {
                Fail(TCalcErrorCode::OperandExpected);
            }
            Skip(found->Text.size());
            TExpressionPtr right = ParseLevel(level + 1);
            if (!right) {
                Fail(TCalcErrorCode::OperandExpected);
            }
            // Types are checked before the node is built, so a mismatch reports the position just
            // after the right operand.
            CheckPair(*left, *right);
            left = Checked(
                std::make_unique<TEBinary>(builder_, found->Op, std::move(left), std::move(right)));
        }
        return left;
    }

    // The operator is not considered: two strings may be multiplied as far as the parser
    // can tell, and fail at evaluation.
    void CheckPair(const TExpression& left, const TExpression& right) const {
        const TTypeLetter a = left.ExprType();
        const TTypeLetter b = right.ExprType();
        if (a != 'v' && b != 'v' && a != b) {
            Fail(TCalcErrorCode::IncompatibleTypes);
        }
    }

    // Only one '-' is taken. "--1" finds no operand and fails as incompatible types, while "-(-1)"
    // and "2--3" work. This level sits under '*' and '/', so "-2*3" multiplies the negated 2.
    TExpressionPtr ParseNegation() {
        bool negate = false;
        if (Peek() == '-') {
            Skip(1);
            negate = true;
        }
        TExpressionPtr operand;
        if (Peek() == '(') {
            operand = ParseParenthesized();
        } else {
            operand = ParseOperand();
        }
        if (!negate) {
            return operand;
        }
        const TTypeLetter type = operand ? operand->ExprType() : '?';
        if (type != 'n' && type != 'v') {
            Fail(TCalcErrorCode::IncompatibleTypes);
        }
        return Checked(std::make_unique<TEUnary>(builder_, false, std::move(operand)));
    }

    // Parentheses add no node, so they cost no tree depth and only nesting_ limits them. The count
    // is undone only on success; any failure throws out of the whole parse.
    TExpressionPtr ParseParenthesized() {
        if (++nesting_ > kMaxNesting) {
            Fail(TCalcErrorCode::NestedTooDeeply);
        }
        Skip(1);
        TExpressionPtr inner = ParseLevel(0);
        if (!inner && Peek() == ')') {
            // "()" holds no expression; treating it as none would let "()" pass as a blank text.
            Fail(TCalcErrorCode::OperandExpected);
        }
        // Covers a text that ends inside the parentheses, "(1", and a second operand with no
        // operator before it, "(1 2)".
        if (Peek() != ')') {
            Fail(TCalcErrorCode::BracketExpected);
        }
        Skip(1);
        --nesting_;
        return inner;
    }

    // Anything else, including the end of the text, gives null, and the caller picks the error:
    // OperandExpected, ArgumentExpected, OperationExpected or, after a prefix, IncompatibleTypes.
    TExpressionPtr ParseOperand() {
        const char c = Peek();
        if (c == '\'' || c == '"') {
            return ParseString();
        }
        if (c == '[') {
            return ParseFieldReference();
        }
        if (IsNumberChar(c)) {
            return ParseNumber();
        }
        if (IsLetter(c)) {
            return ParseCall();
        }
        return nullptr;
    }

    // There are no escapes: the string runs to the next quote of the same kind, so the other kind
    // may appear inside. An unclosed string fails at its opening quote.
    TExpressionPtr ParseString() {
        const size_t start = pos_;
        const char quote = text_[pos_];
        const size_t end = text_.find(quote, pos_ + 1);
        if (end == std::string_view::npos) {
            FailAt(TCalcErrorCode::EndOfLineExpected, start);
        }
        std::string text(text_.substr(start + 1, end - start - 1));
        pos_ = end;
        Skip(1);
        return std::make_unique<TEString>(builder_, std::move(text));
    }

    // Collects the longest run of digits and dots, and from_chars must consume all of it. "1.2.3"
    // and values out of double range fail with InvalidNumber. There is no exponent: in "1e5" the
    // number is 1 and the parse stops at "e5".
    TExpressionPtr ParseNumber() {
        const size_t start = pos_;
        while (IsNumberChar(Peek())) {
            ++pos_;
        }
        const std::string_view run = text_.substr(start, pos_ - start);
        double value = 0;
        const auto [end, error] =
            std::from_chars(run.data(), run.data() + run.size(), value, std::chars_format::fixed);
        if (error != std::errc() || end != run.data() + run.size()) {
            FailAt(TCalcErrorCode::InvalidNumber, start, std::string(run));
        }
        SkipBlanks();
        return std::make_unique<TENumber>(builder_, value);
    }

    // The name is everything up to the first ']', blanks included, with no nesting. "[]" fails
    // with FieldNameEmpty.
    TExpressionPtr ParseFieldReference() {
        const size_t start = pos_;
        const size_t end = text_.find(']', pos_ + 1);
        if (end == std::string_view::npos) {
            FailAt(TCalcErrorCode::SquareBracketExpected, start);
        }
        std::string name(text_.substr(start + 1, end - start - 1));
        if (name.empty()) {
            FailAt(TCalcErrorCode::FieldNameEmpty, start);
        }
        pos_ = end;
        Skip(1);
        // The builder's position moves past the reference before the name is looked up. Lookups
        // therefore see the position after ']'.
        builder_.position_ = static_cast<int>(pos_) + 1;
        if (builder_.ReportData && !name.starts_with('!') && !name.starts_with(':')) {
            const TTypeLetter type = ReportFieldType(builder_, name);
            return std::make_unique<TEQueryField>(builder_, std::move(name), type);
        }
        TResolvedReference resolved = ResolveFormField(builder_, name);
        return std::make_unique<TEField>(builder_, std::move(name), std::move(resolved));
    }

    // Blanks may come between a function name and '('. Without parentheses the call has no
    // arguments and must still pass CheckCall. An unknown name fails at its first letter.
    TExpressionPtr ParseCall() {
        const size_t start = pos_;
        while (IsLetter(Peek())) {
            ++pos_;
        }
        std::string name(text_.substr(start, pos_ - start));
        SkipBlanks();
        const int index = FindFunction(name);
        if (index < 0) {
            FailAt(TCalcErrorCode::FunctionNotFound, start, name);
        }
        TExprArr args;
        if (Peek() == '(') {
            args = ParseArguments();
        }
        CheckCall(FunctionTable()[index], name, args);
        // The call's Depth is one more than its deepest argument. For example, arguments of depth
        // 3 and 1 give 4, which Checked then bounds.
        int depth = 0;
        for (const TExpressionPtr& arg : args) {
            depth = std::max(depth, arg->Depth);
        }
        auto node = std::make_unique<TEFunction>(builder_, std::move(name), index, std::move(args));
        node->Depth = depth + 1;
        return Checked(std::move(node));
    }

    // "()" means no arguments. "f(1,)" and "f(,1)" fail with ArgumentExpected, "f(1 2)" with
    // CommaExpected, and "f(1" with BracketExpected.
    TExprArr ParseArguments() {
        if (++nesting_ > kMaxNesting) {
            Fail(TCalcErrorCode::NestedTooDeeply);
        }
        Skip(1);
        TExprArr args;
        if (Peek() == ')') {
            Skip(1);
            --nesting_;
            return args;
        }
        while (true) {
            TExpressionPtr arg = ParseLevel(0);
            if (!arg) {
                Fail(TCalcErrorCode::ArgumentExpected);
            }
            args.push_back(std::move(arg));
            if (Peek() == ',') {
                Skip(1);
                continue;
            }
            if (Peek() == ')') {
                Skip(1);
                --nesting_;
                return args;
            }
            Fail(AtEnd() ? TCalcErrorCode::BracketExpected : TCalcErrorCode::CommaExpected);
        }
    }

    // Variadic functions skip every check. Otherwise the count must match the signature exactly,
    // and each argument's letter must equal the expected one unless either is 'v'.
    void CheckCall(const TFunctionInfo& info, const std::string& name, const TExprArr& args) const {
        if (IsVariadic(info)) {
            return;
        }
        if (args.size() != info.Signature.size()) {
            Fail(TCalcErrorCode::IncorrectArgumentCount, name);
        }
        for (size_t index = 0; index < args.size(); ++index) {
            const TTypeLetter expected = info.Signature[index];
            const TTypeLetter actual = args[index]->ExprType();
            if (expected != 'v' && actual != 'v' && expected != actual) {
                Fail(TCalcErrorCode::IncompatibleArgument, name);
            }
        }
    }

    TExpressionBuilder& builder_;
    // A view of the builder's text_ member, which Build fills before the parser is made, so the
    // view stays valid for the whole parse.
    std::string_view text_;
    size_t pos_ = 0;
    int nesting_ = 0;
};

// Copies the text into the builder before parsing, so the parser's view does not depend on the
// caller's buffer. If parsing throws, position_ keeps the failure point set by FailAt.
TExpressionPtr TExpressionBuilder::Build(std::string_view text) {
    text_ = std::string(text);
    position_ = 1;
    TParser parser(*this, text_);
    TExpressionPtr root = parser.Parse();
    position_ = Length() + 1;
    if (root) {
        // tree_depth_ keeps the deepest root of every tree built by this builder. A blank text
        // leaves it untouched and skips the total-depth check.
        tree_depth_ = std::max(tree_depth_, root->Depth);
        if (OuterDepth + root->Depth > kMaxTotalDepth) {
            throw ECalcError(TCalcErrorCode::NestedTooDeeply, {}, position_);
        }
    }
    return root;
}

}  // namespace expr
