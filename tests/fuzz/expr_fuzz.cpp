// Fuzzes the expression language: Build and Calc of any text against a fixed in-memory
// record of a small form (fields of every kind, calculated labels that refer to each other in
// a cycle, a session with variables). No database: parent and lookup records read as Null.
// Every input must end in a value or an exception, never in a crash, a hang or a leak.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "db/query.h"
#include "expr/evaluate.h"
#include "expr/expression.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "host/session.h"
#include "support/settings.h"

namespace {

// Builds a field of type T with the given Id and FieldName, hands ownership to parent, and casts
// the returned child back to T so the caller can still set members that only T has, as the
// lookup's source below.
template <class T>
T& AddField(forms::TovContainer& parent, int id, std::string name) {
    auto field = std::make_unique<T>();
    field->Id = id;
    field->FieldName = std::move(name);
    return static_cast<T&>(*parent.AddChild(std::move(field)));
}

void AddLabel(forms::TovContainer& parent, std::string name, std::string expression) {
    auto label = std::make_unique<forms::TovLabel>();
    label->LabelName = label->Caption = std::move(name);
    label->Expression = std::move(expression);
    parent.AddChild(std::move(label));
}

struct TFixture {
    host::TSession Session;
    forms::TovForm* Form = nullptr;
    db::TQuery Record;

    TFixture() {
        support::AppSettings().Language = "ru";
        auto form = std::make_unique<forms::TovForm>();
        form->Id = 1;
        form->FormCaption = "Orders";
        // The form manager takes ownership of the form; Form keeps only a raw pointer to it for
        // the evaluation context.
        Form = static_cast<forms::TovForm*>(Session.FormManager->Forms.Add(std::move(form)));
        auto child = std::make_unique<forms::TovForm>();
        child->Id = 2;
        // Form 2 names form 1 as its parent, so form 1 has a child form to refer to.
        child->PId = 1;
        Session.FormManager->Forms.Add(std::move(child));

        AddField<forms::TovEdit>(*Form, 1, "Name");
        AddField<forms::TovCalcEdit>(*Form, 2, "Price");
        AddField<forms::TovDateEdit>(*Form, 3, "Day");
        AddField<forms::TovTimeEdit>(*Form, 4, "Hour");
        AddField<forms::TovCounter>(*Form, 5, "N");
        AddField<forms::TovCheckBox>(*Form, 6, "Paid");
        // Field 7 takes its values from field 1 of form 1, while field 8 is given no source and
        // its column stays Null.
        auto& lookup = AddField<forms::TovLookupComboBox>(*Form, 7, "Parent");
        lookup.SourceTId = 1;
        lookup.SourceFId = 1;
        AddField<forms::TovLookupComboBox>(*Form, 8, "Loose");
        AddField<forms::TovMemo>(*Form, 9, "Memo");
        AddLabel(*Form, "A", "[B] + 1");
        AddLabel(*Form, "B", "[A] * 2");
        AddLabel(*Form, "C", "[Price] / 3");

        // Each column is named f plus the Id of the field above, with one value of the column's
        // type; id 1 is the record's key.
        const struct {
            const char* Name;
            db::TFieldType Type;
            db::TValue Value;
        } columns[] = {
            {"id", db::TFieldType::Integer, 1},
            {"f1", db::TFieldType::String, "Чай, green"},
            {"f2", db::TFieldType::Float, 4.25},
            {"f3", db::TFieldType::Date, db::TDateTime{42431}},
            {"f4", db::TFieldType::Time, db::TDateTime{0.375}},
            {"f5", db::TFieldType::Integer, 12},
            {"f6", db::TFieldType::Integer, 1},
            {"f7", db::TFieldType::Integer, 1},
            {"f8", db::TFieldType::Integer, db::TValue::Null()},
            {"f9", db::TFieldType::Memo, "line\nline"},
        };
        // All columns must be defined before the single row is appended, then filled and posted in
        // that order.
        for (const auto& column : columns) {
            Record.AddField(column.Name, column.Type);
        }
        Record.Append();
        for (const auto& column : columns) {
            Record.FieldByName(column.Name).SetValue(column.Value);
        }
        Record.Post();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once per process and shared by every input, so its setup cost is paid only on the
    // first call.
    static TFixture fixture;
    // Variables an earlier input set would otherwise carry into this one.
    fixture.Session.Vars.Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const expr::TEvalContext context{&fixture.Session, nullptr, fixture.Form, &fixture.Record, "1"};
    try {
        // Labels are calculated before the input is evaluated, so each run also passes through the
        // A and B cycle; only std::exception is caught, so any other throw ends the run.
        expr::CalcLabels(context, nullptr);
        expr::EvalExpr(context, text, expr::TLabelUse::Resolve);
    } catch (const std::exception&) {
        // Errors are expected results.
    }
    return 0;
}
