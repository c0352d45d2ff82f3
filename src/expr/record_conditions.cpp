/*
 * Decides whether a role's condition lets a record through. Each function builds the condition
 * text into a tree with a fresh TExpressionBuilder. It gives the builder a context of session,
 * engine, form, record query and parent id text, then calculates the tree. ConditionHolds uses a
 * record the caller already holds. RecordConditionHolds first loads the stored record by id
 * through the form's select SQL. FindLimitedChildForm walks the grids of the session's form and
 * tests each child form's rights, then its conditions row by row over the child rows whose pid is
 * the session's record.
 */
#include "expr/record_conditions.h"

#include <memory>

#include "db/db_engine.h"
#include "db/query.h"
#include "expr/evaluate.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/session.h"
#include "users/user_manager.h"

namespace expr {

namespace {

// An empty text also counts as blank. A text holding only a comment is not blank here, but it
// builds to a null tree, which holds.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Only the Boolean false fails: Null, numbers and texts let the record through.
bool Passes(const db::TValue& value) {
    return value.Kind() != db::TValueKind::Boolean || value.AsBool();
}

// A blank or comment-only condition builds no tree and holds. FindLimitedChildForm calls this
// again for each row it moves the query to.
bool TreeHolds(const TExpressionPtr& tree) {
    return !tree || Passes(tree->Calc());
}

forms::TovForm* FindForm(host::TSession& session, int id) {
    return session.FormManager ? session.FormManager->FindForm(id) : nullptr;
}

}  // namespace

bool ConditionHolds(host::TSession& session, db::TDBEngine& engine, forms::TovForm& form,
                    db::TQuery* record, std::string_view condition) {
    if (IsBlank(condition)) {
        return true;
    }
    TExpressionBuilder builder;
    SetContext(builder,
               TEvalContext{&session, &engine, &form, record, std::to_string(session.RecId)});
    return TreeHolds(builder.Build(condition));
}

bool RecordConditionHolds(host::TSession& session, db::TDBEngine& engine, int form_id, int rec_id,
                          TRecordCondition which) {
    const users::TovUserManager* rights = session.UserManager.get();
    // With no user manager there are no role conditions, so everything holds.
    if (!rights) {
        return true;
    }
    const std::string condition =
        which == TRecordCondition::Edit ? rights->EditCondOf(form_id) : rights->DelCondOf(form_id);
    if (IsBlank(condition)) {
        return true;
    }
    forms::TovForm* form = FindForm(session, form_id);
    std::unique_ptr<db::TQuery> record;
    // An unknown form leaves both the form and the record null in the evaluation context.
    if (form) {
        record = engine.OpenQuery(forms::FormSelectSql(*form, 0, 0) + " where " +
                                  forms::TableName(form->Id) + ".id=" + std::to_string(rec_id));
    }
    TExpressionBuilder builder;
    SetContext(builder,
               TEvalContext{&session, &engine, form, record.get(), std::to_string(rec_id)});
    return TreeHolds(builder.Build(condition));
}

std::string FindLimitedChildForm(host::TSession& session, db::TDBEngine& engine) {
    forms::TovForm* form = FindForm(session, session.FormId);
    const users::TovUserManager* rights = session.UserManager.get();
    if (!form || !rights) {
        return "";
    }
    const std::string parent_id = std::to_string(session.RecId);
    for (forms::TovComponent* component : forms::GetGrids(*form)) {
        const auto* grid = dynamic_cast<const forms::TovGrid*>(component);
        forms::TovForm* child = grid ? FindForm(session, grid->Id) : nullptr;
        if (!child) {
            continue;
        }
        // A missing edit or delete right stops the deletion before any child row is read, even
        // when the parent has no rows in that form.
        if (!rights->MayEdit(child->Id) || !rights->MayDelete(child->Id)) {
            return child->FormCaption;
        }
        const std::string edit_condition = rights->EditCondOf(child->Id);
        const std::string delete_condition = rights->DelCondOf(child->Id);
        if (IsBlank(edit_condition) && IsBlank(delete_condition)) {
            continue;
        }
        // The table name qualifies "pid": a joined lookup table may have a column of that name.
        const std::unique_ptr<db::TQuery> rows =
            engine.OpenQuery(forms::FormSelectSql(*child, 0, 0) + " where " +
                             forms::TableName(child->Id) + ".pid=" + parent_id);
        TExpressionBuilder builder;
        SetContext(builder, TEvalContext{&session, &engine, child, rows.get(), parent_id});
        // Both trees are built once and then calculated for every row. A blank text gives a null
        // tree, which holds on each row.
        const TExpressionPtr edit_tree = builder.Build(edit_condition);
        const TExpressionPtr delete_tree = builder.Build(delete_condition);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            if (!TreeHolds(edit_tree) || !TreeHolds(delete_tree)) {
                return child->FormCaption;
            }
        }
    }
    return "";
}

}  // namespace expr
