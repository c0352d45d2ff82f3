#pragma once
// SQL names of forms and fields, and the one SELECT of a form's records. Identifiers reach SQL
// only as these generated names, built from integer ids.

#include <string>

#include "forms/components.h"

namespace forms {

std::string TableName(int form_id);              // "t12"
std::string ColumnName(int field_id);            // "f5"
std::string LookupColumnName(int field_id);      // "f5l": display text of a lookup in a result
std::string KeyGeneratorName(int form_id);       // "gen_t12": record keys of form 12
std::string CounterGeneratorName(int field_id);  // "gen_f5": values of counter field 5
// "t7_1": join alias of lookup source form 7 for the field at position 1 of GetFields.
std::string LookupAlias(int source_form_id, int position);

// The SELECT of the form's records with lookup texts and object fields, paged by first/skip
// when either is not 0. Callers append their own " where " and " order by " clauses.
std::string FormSelectSql(const TovForm& form, int skip, int first);
// The same SELECT with "null as f<M>" for the content of image and file fields. For record
// lists: a row shows the stored thumbnail or the file's display name, and reading each row's
// picture or document would cost far more than the rest of the page.
std::string FormListSelectSql(const TovForm& form, int skip, int first);

// " order by f3,f4d desc" from the grid's sort entries (a file field sorts by its display
// name); "" without entries. Entries whose column or field is missing are left out.
std::string GridOrderClause(const TovForm& form, const TovGrid& grid);

}  // namespace forms
