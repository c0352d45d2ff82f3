// Parses and evaluates typical expressions against an in-memory record, the way pages do it
// (a fresh tree per evaluation), and prints evaluations per second of processor time. Target: the
// 60-character expression with three field references under 5 µs per parse and evaluation.

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "db/query.h"
#include "expr/evaluate.h"
#include "expr/expression.h"
#include "forms/components.h"

namespace {

template <class T>
T& AddField(forms::TovForm& form, int id, std::string name) {
    auto field = std::make_unique<T>();
    field->Id = id;
    field->FieldName = std::move(name);
    return static_cast<T&>(*form.AddChild(std::move(field)));
}

volatile double sink = 0;

// Processor time of this thread: on a busy machine wall time would mostly measure the others.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Measure(std::string_view text, const expr::TEvalContext& context) {
    constexpr int kRounds = 200000;
    for (int round = 0; round < 1000; ++round) {  // warm-up
        sink = sink + expr::EvalExpr(context, text, expr::TLabelUse::Skip).ToDouble();
    }
    const double start = ThreadSeconds();
    for (int round = 0; round < kRounds; ++round) {
        sink = sink + expr::EvalExpr(context, text, expr::TLabelUse::Skip).ToDouble();
    }
    const double seconds = ThreadSeconds() - start;
    std::printf("%10.0f evaluations/s  %6.2f us  (%2zu chars) %.*s\n", kRounds / seconds,
                seconds / kRounds * 1e6, text.size(), static_cast<int>(text.size()), text.data());
}

}  // namespace

int main() {
    forms::TovForm form;
    form.Id = 1;
    form.FormCaption = "Order lines";
    AddField<forms::TovEdit>(form, 1, "Product");
    AddField<forms::TovCalcEdit>(form, 2, "Price");
    AddField<forms::TovCalcEdit>(form, 3, "Quantity");
    AddField<forms::TovCalcEdit>(form, 4, "Discount");
    AddField<forms::TovDateEdit>(form, 5, "Shipped");

    db::TQuery record;
    record.AddField("id", db::TFieldType::Integer);
    record.AddField("f1", db::TFieldType::String);
    record.AddField("f2", db::TFieldType::Float);
    record.AddField("f3", db::TFieldType::Integer);
    record.AddField("f4", db::TFieldType::Float);
    record.AddField("f5", db::TFieldType::Date);
    record.Append();
    record.FieldByName("id").SetValue(1);
    record.FieldByName("f1").SetValue("Tea, green");
    record.FieldByName("f2").SetValue(4.25);
    record.FieldByName("f3").SetValue(12);
    record.FieldByName("f4").SetValue(7.5);
    record.FieldByName("f5").SetValue(db::TDateTime{42431});
    record.Post();

    const expr::TEvalContext context{nullptr, nullptr, &form, &record, ""};
    Measure("ROUND([Price] * [Quantity] * (1 - [Discount] / 100), 2) + 0", context);
    Measure("IIF([Quantity] > 10, 'bulk', 'single')", context);
    Measure("LENGTH(UPPER([Product]) + ' x ' + CSTR([Quantity]))", context);
    Measure("DAYSBETWEEN([Shipped], ADDMONTH([Shipped], 1))", context);
    Measure("1 + 2 * 3", context);
    return 0;
}
