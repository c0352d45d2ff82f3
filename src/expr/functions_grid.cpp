// Functions over the rows of a child grid (COUNT, SUM, AVG, MIN, MAX and their conditional
// forms, MERGE, SUMPERIOD) and over the current record's place (RECNO, RECID). The rows are
// read again from the database at every call: rows being edited but not saved do not count.

#include <stdexcept>
#include <string>

#include "db/query.h"
#include "expr/expr_strings.h"
#include "expr/functions_internal.h"
#include "expr/grid_rows.h"
#include "expr/russian_words.h"
#include "expr/value_convert.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "forms/form_walk.h"
#include "host/session.h"
#include "support/settings.h"
#include "support/utf8_string_list.h"

namespace expr::fn {

namespace {

enum class TAggregate { Sum, Average, Maximum, Minimum, Count };

// The upper-case table name, used in messages and for opening rows instead of the name as written.
std::string_view NameOf(const TCall& call) {
    return FunctionTable()[call.Node.Index].Name;
}

std::string SessionRecId(const TExpressionBuilder& builder) {
    // "0" when the builder has no session.
    return std::to_string(builder.Session ? builder.Session->RecId : 0);
}

// The condition of COUNTIF and friends, built once for the child form and evaluated on each
// row of the grid.
class TRowCondition {
public:
    // A blank condition leaves tree_ unset and every row counts. Otherwise it is built on its own
    // builder bound to the grid's child form and to grid.Rows, so its field references read
    // whichever row the caller's loop has reached.
    TRowCondition(const TCall& call, const TGridRows& grid, std::string_view text) {
        const std::string_view trimmed = Trimmed(text);
        if (trimmed.empty()) {
            return;
        }
        const TExpressionBuilder& outer = call.Builder();
        builder_.Session = outer.Session;
        builder_.Engine = outer.Engine;
        builder_.Form = grid.ChildForm;
        builder_.DataSet = grid.Rows.get();
        // The parent id is the session's record, the same one the grid rows are opened under.
        builder_.ParentRecId = SessionRecId(outer);
        builder_.Now = outer.Now;
        builder_.Labels = outer.Labels;
        // Adding the calling node's depth makes nesting limits count the outer expression too.
        builder_.OuterDepth = outer.OuterDepth + call.Node.Depth;
        // A condition that does not parse throws here, before any row is read.
        tree_ = builder_.Build(trimmed);
    }

    // A row counts unless the condition says false; Null or a non-Boolean lets it count.
    bool Holds() const {
        if (!tree_) {
            return true;
        }
        const TValue value = tree_->Calc();
        // A comparison with an empty cell that yields Null therefore lets that row count.
        return value.Kind() != db::TValueKind::Boolean || value.AsBool();
    }

private:
    static std::string_view Trimmed(std::string_view text) {
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos) {
            return {};
        }
        // Cuts spaces, tabs and line breaks at both ends: "  x \n" becomes "x".
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }

    TExpressionBuilder builder_;
    // Function nodes in the tree reach builder_ through Node.Builder, so builder_ must outlive
    // tree_.
    TExpressionPtr tree_;  // declared after builder_, so it goes first
};

TValue Aggregate(const TCall& call, TAggregate kind, std::string_view field_name,
                 std::string_view condition_text) {
    // Only COUNT may leave the field name empty.
    if (field_name.empty() && kind != TAggregate::Count) {
        throw std::runtime_error(support::Tr(rs::fieldnameempty));
    }
    const std::string grid_name = ValueToText(call.Arg(0));
    const TExpressionBuilder& builder = call.Builder();
    // The named grid's rows under the session's record, with Column set to the named field's
    // column when one is given.
    const TGridRows grid =
        OpenGridRows(builder, NameOf(call), grid_name, SessionRecId(builder), field_name);
    // Built after the rows are open, since its builder reads grid.Rows.
    const TRowCondition condition(call, grid, condition_text);
    int64_t count = 0;
    double sum = 0;
    TValue extreme = TValue::Null();
    // Advancing this query also moves the row that condition.Holds reads.
    for (db::TQuery& rows = *grid.Rows; !rows.Eof(); rows.Next()) {
        if (!condition.Holds()) {
            continue;
        }
        ++count;
        // COUNT has no column and only counts rows.
        if (!grid.Column) {
            continue;
        }
        const TValue cell = grid.Column->AsValue();
        if (kind == TAggregate::Sum || kind == TAggregate::Average) {
            // Blank cells add 0 but still count for AVG: cells 4, Null and 2 give sum 6 over 3
            // rows, an average of 2.
            sum += cell.IsBlank() ? 0.0 : ToFloat(cell);
            continue;
        }
        // Empty cells take no part in MAX and MIN, as in SQL's own max and min.
        if (cell.IsBlank()) {
            continue;
        }
        // The first non-blank cell becomes the extreme; a later one replaces it only when strictly
        // greater for MAX or smaller for MIN, so ties keep the earlier cell.
        const int order = extreme.IsBlank() ? 0 : CompareValues(cell, extreme);
        if (extreme.IsBlank() || (kind == TAggregate::Maximum ? order > 0 : order < 0)) {
            extreme = cell;
        }
    }
    switch (kind) {
        case TAggregate::Sum:
            return sum;
        case TAggregate::Average:
            // With no counted rows SUM gives 0, AVG Null, MAX and MIN Null, and COUNT 0.
            return count == 0 ? TValue::Null() : TValue(sum / static_cast<double>(count));
        case TAggregate::Maximum:
        case TAggregate::Minimum:
            return extreme;
        case TAggregate::Count:
            break;
    }
    return count;
}

std::string TextArg(const TCall& call, size_t index) {
    return ValueToText(call.Arg(index));
}

}  // namespace

TValue Count(const TCall& call) {
    return Aggregate(call, TAggregate::Count, "", "");
}
TValue Sum(const TCall& call) {
    return Aggregate(call, TAggregate::Sum, TextArg(call, 1), "");
}
TValue Avg(const TCall& call) {
    return Aggregate(call, TAggregate::Average, TextArg(call, 1), "");
}
TValue Max(const TCall& call) {
    return Aggregate(call, TAggregate::Maximum, TextArg(call, 1), "");
}
TValue Min(const TCall& call) {
    return Aggregate(call, TAggregate::Minimum, TextArg(call, 1), "");
}
TValue CountIf(const TCall& call) {
    return Aggregate(call, TAggregate::Count, "", TextArg(call, 1));
}
TValue SumIf(const TCall& call) {
    return Aggregate(call, TAggregate::Sum, TextArg(call, 1), TextArg(call, 2));
}
TValue AvgIf(const TCall& call) {
    return Aggregate(call, TAggregate::Average, TextArg(call, 1), TextArg(call, 2));
}
TValue MaxIf(const TCall& call) {
    return Aggregate(call, TAggregate::Maximum, TextArg(call, 1), TextArg(call, 2));
}
TValue MinIf(const TCall& call) {
    return Aggregate(call, TAggregate::Minimum, TextArg(call, 1), TextArg(call, 2));
}

TValue Merge(const TCall& call) {
    // MERGE needs a field name; its rows are taken under builder.ParentRecId rather than the
    // session's record.
    const std::string field_name = TextArg(call, 1);
    if (field_name.empty()) {
        throw std::runtime_error(support::Tr(rs::fieldnameempty));
    }
    const std::string separator = TextArg(call, 2);
    const TExpressionBuilder& builder = call.Builder();
    const TGridRows grid =
        OpenGridRows(builder, NameOf(call), TextArg(call, 0), builder.ParentRecId, field_name);
    std::string text;
    for (db::TQuery& rows = *grid.Rows; !rows.Eof(); rows.Next()) {
        // Each value is followed by the separator and the last one is cut after the loop: "a" and
        // "b" with ", " give "a, b, " and then "a, b".
        text += ValueToText(grid.Column->AsValue()) + separator;
    }
    if (!text.empty()) {
        text.resize(text.size() - separator.size());
    }
    return text;
}

TValue SumPeriod(const TCall& call) {
    const std::string start_name = TextArg(call, 1);
    const std::string end_name = TextArg(call, 2);
    if (start_name.empty() || end_name.empty()) {
        throw std::runtime_error(support::Tr(rs::fieldnameempty));
    }
    const TExpressionBuilder& builder = call.Builder();
    const TGridRows grid =
        OpenGridRows(builder, NameOf(call), TextArg(call, 0), SessionRecId(builder), start_name);
    // The end field is looked up in the child form separately; the start field's column is
    // grid.Column.
    const forms::TovField* end_field = forms::FindFieldByName(*grid.ChildForm, end_name);
    if (!end_field) {
        throw std::runtime_error(FormatText(rs::fieldnotfound, end_name));
    }
    const db::TField& end_column = GridColumn(*grid.Rows, *end_field, end_name);
    TPeriod total;
    for (db::TQuery& rows = *grid.Rows; !rows.Eof(); rows.Next()) {
        // A row missing either date has no period; reading it as day 0 would add centuries.
        if (grid.Column->IsNull() || end_column.IsNull()) {
            continue;
        }
        AddPeriod(total, PeriodBetween(ToDateTime(grid.Column->AsValue()),
                                       ToDateTime(end_column.AsValue())));
    }
    // The summed period is written as words in the application's language, with argument 3 passed
    // on as an integer.
    return PeriodToWords(support::AppSettings().Language, total, ToInteger(call.Arg(3)));
}

TValue RecNo(const TCall& call) {
    const TExpressionBuilder& builder = call.Builder();
    const std::string name = TextArg(call, 0);
    // RECNO only knows the form the builder is on, matched by caption; the number counts from 1,
    // and is 0 without a dataset.
    if (builder.Form && support::Utf8SameText(builder.Form->FormCaption, name)) {
        return builder.DataSet ? int64_t{builder.DataSet->RecNo() + 1} : int64_t{0};
    }
    // Report results are not readable from here yet.
    if (builder.ReportData) {
        // With report data present an unmatched name raises "not available" instead of "not
        // found".
        throw std::runtime_error(FormatText(rs::funcnotavail, NameOf(call)));
    }
    throw std::runtime_error(FormatText(rs::formqrynotfound, name));
}

TValue RecId(const TCall& call) {
    const TExpressionBuilder& builder = call.Builder();
    const std::string name = TextArg(call, 0);
    const forms::TovForm* form = builder.Form;
    // For a child form (PId above 0) the caption checked is the parent form's; without a session
    // or form manager the form becomes null and the name is not found.
    if (form && form->PId > 0) {
        form = builder.Session && builder.Session->FormManager
                   ? builder.Session->FormManager->FindForm(form->PId)
                   : nullptr;
    }
    // The record open in the edit page: the main record, also for a child grid's row.
    if (form && support::Utf8SameText(form->FormCaption, name)) {
        // The id comes from the session, not from the dataset's current row.
        return int64_t{builder.Session ? builder.Session->RecId : 0};
    }
    if (builder.ReportData) {
        throw std::runtime_error(FormatText(rs::funcnotavail, NameOf(call)));
    }
    throw std::runtime_error(FormatText(rs::formqrynotfound, name));
}

}  // namespace expr::fn
