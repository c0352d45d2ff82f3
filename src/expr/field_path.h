#pragma once
// What a field reference resolved to: the fields along its "|" path (each with its kind, so
// evaluation need not ask again) or the calculated label it names. A tree keeps this from
// parsing; evaluation resolves again only when the tree runs against another form.

#include <vector>

namespace forms {
class TovForm;
class TovField;
class TovLabel;
}  // namespace forms

namespace expr {

// Static type letters: n number, s string, d date, t time, b boolean, v variant, ? unknown.
using TTypeLetter = char;

// How a field's column value is read (and which static type it has).
enum class TFieldKind { Lookup, Text, File, Image, Number, CheckBox, Counter, Date, Time, Other };

struct TFieldStep {
    const forms::TovField* Field = nullptr;
    TFieldKind Kind = TFieldKind::Other;
};

struct TResolvedReference {
    const forms::TovForm* Form = nullptr;  // the builder's Form it was resolved for
    std::vector<TFieldStep> Steps;         // the fields found, in path order
    size_t PartCount = 0;                  // parts of the path
    forms::TovLabel* Label = nullptr;      // a calculated label named by a one-part reference
    TTypeLetter Type = 'v';
};

}  // namespace expr
