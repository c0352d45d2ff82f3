/*
 * Supplies the field side of TSQLLookupFilterParser: a field name in a filter resolves to its
 * table-qualified column on the parser's Form. Each value compared with that field is checked for
 * the field's kind and turned into an SQL literal. FieldSql keeps the resolved field in Field for
 * the following CheckValue; an unknown, file or image field leaves Field null, so its values are
 * refused.
 */
#include "filters/filter_parser.h"
#include "filters/sql_text.h"
#include "forms/field_values.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "support/locale.h"

namespace filters {

bool FieldLiteral(const forms::TovField& field, std::string& value) {
    if (!forms::CheckFieldValue(field, value))
        return false;
    const forms::TovComponent* component = &field;
    // Only these kinds were checked to be plain numbers; every other value is quoted, including
    // kinds the check lets through unchanged.
    const bool number = forms::Is<forms::TovCalcEdit>(component) ||
                        forms::Is<forms::TovCounter>(component) ||
                        forms::Is<forms::TovCheckBox>(component);
    if (forms::Is<forms::TovDateEdit>(component))
        value = SqlDateLiteral(value, support::CurrentLocale());
    else if (!number)
        value = SqlQuote(value);
    return true;
}

std::string TSQLLookupFilterParser::FieldSql(const std::string& name) {
    Field = nullptr;
    if (!Form)
        return {};
    forms::TovField* field = forms::FindFieldByName(*Form, name);
    if (!field || forms::Is<forms::TovFile>(field) || forms::Is<forms::TovDBImage>(field)) {
        return {};
    }
    Field = field;
    // Gives the table name of the form and the column name of the field joined by a dot.
    return forms::TableName(Form->Id) + "." + forms::ColumnName(field->Id);
}

bool TSQLLookupFilterParser::CheckValue(std::string& value) {
    return Field && FieldLiteral(*Field, value);
}

}  // namespace filters
