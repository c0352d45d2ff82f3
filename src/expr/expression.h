#pragma once
// The expression language: TExpressionBuilder parses a text into a tree of TExpression nodes
// and is, at the same time, the context the tree is evaluated in (every node points back to
// it). The caller owns the builder and the tree; the tree must not outlive its builder, and
// the builder observes (never owns) the form, records, session and engine it is given.
//
//   expr::TExpressionBuilder builder;
//   builder.Form = form;  builder.DataSet = record;  builder.Session = session;
//   if (auto tree = builder.Build("[Price] * [Qty]")) value = tree->Calc();
//
// Trees are built for one evaluation (or one loop over rows) and then dropped; nothing is
// cached between evaluations except the values of calculated labels.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"
#include "expr/field_path.h"

namespace db {
class TDBEngine;
class TQuery;
}  // namespace db
namespace forms {
class TovForm;
class TovLabel;
class TovComponent;
}  // namespace forms
namespace host {
class TSession;
}
namespace reports {
class TReportData;  // the report model; set by report code, null everywhere else for now
}

namespace expr {

class TExpressionBuilder;

class TExpression {
public:
    explicit TExpression(TExpressionBuilder& builder) : Builder(&builder) {}
    virtual ~TExpression() = default;
    TExpression(const TExpression&) = delete;
    TExpression& operator=(const TExpression&) = delete;

    virtual db::TValue Calc() const = 0;
    virtual TTypeLetter ExprType() const = 0;

    TExpressionBuilder* Builder;  // not owned
    int Depth = 1;                // height of the subtree, bounded when the tree is built
};

using TExpressionPtr = std::unique_ptr<TExpression>;
using TExprArr = std::vector<TExpressionPtr>;

class TENumber : public TExpression {
public:
    TENumber(TExpressionBuilder& builder, double value) : TExpression(builder), Value(value) {}
    db::TValue Calc() const override { return Value; }
    TTypeLetter ExprType() const override { return 'n'; }
    double Value;
};

class TEString : public TExpression {
public:
    TEString(TExpressionBuilder& builder, std::string text)
        : TExpression(builder), Text(std::move(text)) {}
    db::TValue Calc() const override { return Text; }
    TTypeLetter ExprType() const override { return 's'; }
    std::string Text;
};

// A reference to a form field or calculated label: the text between the brackets, its "!"
// or ":" prefix and "|" path included. Resolved while parsing (for its type) and again at
// every evaluation.
class TEField : public TExpression {
public:
    TEField(TExpressionBuilder& builder, std::string name, TResolvedReference resolved)
        : TExpression(builder), Name(std::move(name)), Resolved(std::move(resolved)) {}
    db::TValue Calc() const override;
    TTypeLetter ExprType() const override { return Resolved.Type; }
    std::string Name;
    TResolvedReference Resolved;
};

// A reference to an output or calculated field of the builder's report.
class TEQueryField : public TExpression {
public:
    TEQueryField(TExpressionBuilder& builder, std::string name, TTypeLetter type);
    db::TValue Calc() const override;
    TTypeLetter ExprType() const override { return Type; }
    std::string Name;
    const reports::TReportData* ReportData;
    db::TQuery* ReportDataSet;
    TTypeLetter Type;
};

class TEUnary : public TExpression {
public:
    TEUnary(TExpressionBuilder& builder, bool is_not, TExpressionPtr operand);
    db::TValue Calc() const override;
    TTypeLetter ExprType() const override { return IsNot ? 'b' : 'n'; }
    bool IsNot;  // "!" when true, "-" when false
    TExpressionPtr Operand;
};

enum class TBinaryOp {
    Or,
    And,
    Equal,
    NotEqual,
    LessEqual,
    Less,
    GreaterEqual,
    Greater,
    Plus,
    Minus,
    Multiply,
    Divide
};

class TEBinary : public TExpression {
public:
    TEBinary(TExpressionBuilder& builder, TBinaryOp op, TExpressionPtr left, TExpressionPtr right);
    db::TValue Calc() const override;
    TTypeLetter ExprType() const override;
    std::string_view OpText() const;
    TExpressionPtr Left;
    TExpressionPtr Right;
    TBinaryOp Op;
};

class TEFunction : public TExpression {
public:
    TEFunction(TExpressionBuilder& builder, std::string name, int index, TExprArr args);
    db::TValue Calc() const override;
    TTypeLetter ExprType() const override;
    std::string FuncName;  // as written
    int Index;             // entry of the function table
    TExprArr Args;
};

// A calculated label being computed, linked to the one whose computation asked for it; lets
// a reference notice that it would compute a label inside its own computation.
struct TLabelFrame {
    const forms::TovLabel* Label = nullptr;
    const TLabelFrame* Outer = nullptr;
    int Count = 1;       // labels in the chain, this one included
    int OuterDepth = 0;  // tree levels of the evaluations around this label's computation
};

class TExpressionBuilder {
public:
    TExpressionBuilder() = default;
    TExpressionBuilder(const TExpressionBuilder&) = delete;
    TExpressionBuilder& operator=(const TExpressionBuilder&) = delete;

    db::TQuery* DataSet = nullptr;  // the current record of Form
    forms::TovForm* Form = nullptr;
    const reports::TReportData* ReportData = nullptr;
    db::TQuery* ReportDataSet = nullptr;
    std::string ParentRecId;  // decimal id of the parent record, for "!" references
    bool SkipLabels = false;  // references never resolve to calculated labels
    host::TSession* Session = nullptr;
    // Opens the parent record of "!" references and the records of "|" lookup paths; without
    // it such references give Null.
    db::TDBEngine* Engine = nullptr;
    // The calculated labels being computed around this evaluation (cycle detection).
    const TLabelFrame* Labels = nullptr;
    // Tree levels already used by the evaluations around this one (a label computed inside
    // a label's computation); together they must stay within the stack's means.
    int OuterDepth = 0;
    // Today and now as a TDateTime; tests set a fixed clock. Null: the local system time.
    double (*Now)() = nullptr;

    // Parses the whole text. Only white space and comments: no tree. Raises ECalcError with
    // the position on any syntax or type error.
    TExpressionPtr Build(std::string_view text);

    // Where the parser is (1-based byte position) and the text's byte length.
    int Position() const { return position_; }
    int Length() const { return static_cast<int>(text_.size()); }
    const std::string& Text() const { return text_; }
    // The height of the tallest tree this builder has built.
    int TreeDepth() const { return tree_depth_; }

private:
    friend class TParser;
    std::string text_;
    int position_ = 0;
    int tree_depth_ = 0;
};

// The current local date and time as a TDateTime (or the builder's clock).
double CurrentDateTime(const TExpressionBuilder& builder);

}  // namespace expr
