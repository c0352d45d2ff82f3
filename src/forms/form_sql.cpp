/*
 * Builds the SQL names of forms and fields from integer ids, and the SELECT of a form's records.
 * SelectSql walks GetFields in order, and each stored field adds its column. A lookup also adds
 * its display column, a left join on its source table under an alias built from the field's
 * position, and the columns of the object fields shown through it. Image and file fields add their
 * companion columns. An object field without a joined lookup becomes a null column, so each field
 * still has a column named after it.
 */
#include "forms/form_sql.h"

#include "forms/form_walk.h"

namespace forms {

std::string TableName(int form_id) {
    return "t" + std::to_string(form_id);
}
std::string ColumnName(int field_id) {
    return "f" + std::to_string(field_id);
}
std::string LookupColumnName(int field_id) {
    return ColumnName(field_id) + "l";
}
std::string KeyGeneratorName(int form_id) {
    return "gen_" + TableName(form_id);
}
std::string CounterGeneratorName(int field_id) {
    return "gen_" + ColumnName(field_id);
}
std::string LookupAlias(int source_form_id, int position) {
    return TableName(source_form_id) + "_" + std::to_string(position);
}

namespace {

// Both the source form and the source field must be set. With SourceTId alone, the display column
// is selected as null.
bool HasJoin(const TovLookupComboBox& lookup) {
    return lookup.SourceTId > 0 && lookup.SourceFId > 0;
}

// An object field gets its column from the join of its lookup; without a joined lookup (none with
// that Id, or one without a source form) it is selected as null so that its column still exists.
bool ComesWithLookup(const TovObjectField& object, const std::vector<TovField*>& fields) {
    // ObjId 0 names no lookup, and a FieldId of 0 or less names nothing to show.
    if (object.ObjId == 0 || object.FieldId <= 0)
        return false;
    for (const TovField* field : fields) {
        const auto* lookup = dynamic_cast<const TovLookupComboBox*>(field);
        if (lookup && lookup->Id == object.ObjId && HasJoin(*lookup))
            return true;
    }
    return false;
}

// The lookup's display column, its join, and the columns of the object fields shown through it.
void AddLookupJoin(const TovLookupComboBox& lookup, int position,
                   const std::vector<TovField*>& fields, const std::string& table,
                   std::string& columns, std::string& from) {
    const std::string column = ColumnName(lookup.Id);
    if (!HasJoin(lookup)) {
        columns += "null as " + column + "l,";
        return;
    }
    // The position in the alias gives two lookups on the same source form separate joins, e.g.
    // t7_1 and t7_15. The left join keeps a record whose lookup value is null or matches no source
    // row; its texts then come back null.
    const std::string alias = LookupAlias(lookup.SourceTId, position);
    columns += alias + "." + ColumnName(lookup.SourceFId) + " as " + column + "l,";
    from += " left join " + TableName(lookup.SourceTId) + " " + alias + " on " + table + "." +
            column + "=" + alias + ".id";
    // Object fields shown through this lookup are added here, right after its join, which is why
    // SelectSql itself adds nothing for a joined object field.
    for (const TovField* field : fields) {
        const auto* object = dynamic_cast<const TovObjectField*>(field);
        if (object && object->ObjId == lookup.Id && object->FieldId > 0) {
            columns +=
                alias + "." + ColumnName(object->FieldId) + " as " + ColumnName(object->Id) + ",";
        }
    }
}

enum class TContent { Read, Omit };

// Paging applies when skip or first is nonzero and then writes both, so (5, 0) gives "first 0 skip
// 5". id comes first, and pid follows only for a child form with PId > 0.
std::string SelectSql(const TovForm& form, int skip, int first, TContent content) {
    const std::string table = TableName(form.Id);
    std::string columns = table + ".id,";
    if (form.PId > 0)
        columns += table + ".pid,";
    std::string from = table;
    const std::vector<TovField*> fields = GetFields(form);
    for (size_t position = 0; position < fields.size(); ++position) {
        const TovField& field = *fields[position];
        const std::string column = ColumnName(field.Id);
        if (const auto* object = dynamic_cast<const TovObjectField*>(&field)) {
            if (!ComesWithLookup(*object, fields))
                columns += "null as " + column + ",";
            continue;
        }
        // Omit nulls only the content column of an image or file field; its src, dest, thumb or d
        // columns are still read.
        const bool stored_content = Is<TovDBImage>(&field) || Is<TovFile>(&field);
        if (stored_content && content == TContent::Omit)
            columns += "null as " + column + ",";
        else
            columns += table + "." + column + ",";
        if (const auto* lookup = dynamic_cast<const TovLookupComboBox*>(&field)) {
            AddLookupJoin(*lookup, static_cast<int>(position), fields, table, columns, from);
        } else if (Is<TovDBImage>(&field)) {
            columns += table + "." + column + "src," + table + "." + column + "dest," + table +
                       "." + column + "thumb,";
        } else if (Is<TovFile>(&field)) {
            columns += table + "." + column + "src," + table + "." + column + "dest," + table +
                       "." + column + "d,";
        }
    }
    // Each column is written with a trailing comma, and id is always written, so there is always a
    // comma to remove.
    columns.pop_back();  // the last comma
    std::string select = "select ";
    if (skip != 0 || first != 0) {
        select += "first " + std::to_string(first) + " skip " + std::to_string(skip) + " ";
    }
    return select + columns + " from " + from;
}

}  // namespace

std::string FormSelectSql(const TovForm& form, int skip, int first) {
    return SelectSql(form, skip, first, TContent::Read);
}

std::string FormListSelectSql(const TovForm& form, int skip, int first) {
    return SelectSql(form, skip, first, TContent::Omit);
}

// ColumnIndex picks a grid column, and that column's FieldId picks the form field. The key is the
// field's column name, with "d" added for a file field. Entries keep their order, so the first one
// is the main sort key.
std::string GridOrderClause(const TovForm& form, const TovGrid& grid) {
    std::string keys;
    for (const auto& entry : grid.SortCols) {
        if (entry->ColumnIndex < 0 || entry->ColumnIndex >= grid.Columns.Count()) {
            continue;
        }
        const TovField* field = FindField(form, grid.Columns[entry->ColumnIndex]->FieldId);
        if (!field) {
            continue;
        }
        if (!keys.empty()) {
            keys += ",";
        }
        keys += ColumnName(field->Id);
        if (Is<TovFile>(field)) {
            keys += "d";
        }
        if (entry->Desc) {
            keys += " desc";
        }
    }
    return keys.empty() ? std::string() : " order by " + keys;
}

}  // namespace forms
