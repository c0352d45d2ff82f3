/*
 * Resolves the field names of a source filter into qualified column SQL for the base filter
 * parser. Each lookup step adds a left join to the lookup's source table unless its alias is
 * already in the list, and the last resolved field stays so CheckValue can test values against it.
 */
#include "filters/source_filter_parser.h"

#include <algorithm>

#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/session.h"

namespace filters {
namespace {

// The steps of a path; unlike SplitByChar an empty last step is kept (and never resolves).
std::vector<std::string> PathSteps(const std::string& name) {
    // Splitting "a|" gives "a" and "", and the empty step then finds no field, so the whole name
    // fails.
    std::vector<std::string> steps;
    size_t start = 0;
    for (;;) {
        const size_t bar = name.find('|', start);
        steps.push_back(name.substr(start, bar - start));
        if (bar == std::string::npos)
            return steps;
        start = bar + 1;
    }
}

}  // namespace

std::string TSQLSourceFilterParser::FieldSql(const std::string& name) {
    // Clearing first means a name that fails to resolve leaves no earlier field for CheckValue.
    Field = nullptr;
    if (name.empty())
        return {};
    forms::TovForm* form = TableForm;
    std::string path = name;
    if (path.starts_with('!')) {
        form = MainForm;
        path.erase(0, 1);
    }
    if (!form || path.empty())
        return {};
    const std::vector<std::string> steps = PathSteps(path);
    std::string alias;
    std::string previous_alias;
    std::string previous_column;
    forms::TovField* field = nullptr;
    std::vector<std::string>& aliases = Aliases ? *Aliases : own_aliases_;
    for (size_t index = 0; index < steps.size(); ++index) {
        // Tracing [Customer|Name] on form 2: step 0 gives alias t2 and column f4, and the alias
        // becomes t2_f4. Step 1 moves to form 3 with alias t2_f4t3, joins "t3 t2_f4t3 on
        // t2.f4=t2_f4t3.id" and returns t2_f4t3.f6.
        alias += forms::TableName(form->Id);
        field = forms::FindFieldByName(*form, steps[index]);
        if (!field)
            return {};
        // Step 0 is the queried table itself and never joins. A repeated path finds its alias in
        // the list and joins once.
        if (index > 0 && std::find(aliases.begin(), aliases.end(), alias) == aliases.end()) {
            Joins += " left join " + forms::TableName(form->Id) + " " + alias + " on " +
                     previous_alias + "." + previous_column + "=" + alias + ".id";
            aliases.push_back(alias);
        }
        previous_alias = alias;
        previous_column = forms::ColumnName(field->Id);
        if (index + 1 == steps.size())
            break;
        const auto* lookup = dynamic_cast<const forms::TovLookupComboBox*>(field);
        // Only a lookup field can lead to another form, and only while the session's form manager
        // can find it.
        if (!lookup || !Session || !Session->FormManager)
            return {};
        alias += "_" + previous_column;
        form = Session->FormManager->FindForm(lookup->SourceTId);
        if (!form)
            return {};
    }
    // The field is set only after every step has resolved.
    Field = field;
    return previous_alias + "." + previous_column;
}

bool TSQLSourceFilterParser::CheckValue(std::string& value) {
    // A value is accepted only when the last name resolved to a field.
    return Field && FieldLiteral(*Field, value);
}

}  // namespace filters
