/*
 * Renders the column widths, head cells and body cells of a record grid, shared by the list page
 * and the child grids of the edit page. GridColumnsHtml, GridHeadCellsHtml and RecordRowCellsHtml
 * walk the grid's columns in the same order and skip hidden ones, so widths, heads and cells line
 * up. Each body cell finds its column's field on the form, and CellText picks its text by the
 * field's kind. Image fields also write a thumbnail file into the session's cache folder while the
 * cell is built.
 */
#include "pages/record_cells.h"

#include <exception>

#include "db/query.h"
#include "files/stored_content.h"
#include "forms/components.h"
#include "forms/field_values.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/html.h"
#include "host/html_show.h"
#include "host/session.h"
#include "support/folders.h"

namespace pages {

namespace {

std::string HeadTitle(const forms::TovColumn& column, const forms::TovField* field,
                      TGridPlace place) {
    // A caption of one blank counts as no caption; a missing field gives an empty title.
    if (place == TGridPlace::ChildGrid && column.Caption != " ") {
        return column.Caption;
    }
    return field ? field->FieldName : std::string();
}

std::string SortMark(const forms::TovGrid& grid, const forms::TovSortCol& entry) {
    std::string html = "<span class=sort>";
    // Only entries after the first show a number, counted from one: the second sort entry shows 2.
    // The span stays open, and GridHeadCellsHtml closes it after the title.
    const int position = grid.SortCols.IndexOf(&entry);
    if (position > 0) {
        html += std::to_string(position + 1);
    }
    html += "<img class=sort src=\"img/";
    html += entry.Desc ? "down_arrow.png" : "up_arrow.png";
    html += "\">";
    return html;
}

std::string ColumnText(const db::TQuery& data, const std::string& column) {
    return forms::FieldText(data.FieldByName(column));
}

// The stored thumbnail goes to the cache as it is: a record list never decodes pictures.
std::string ThumbnailHtml(host::THtmlShow& page, const forms::TovForm& form,
                          const forms::TovDBImage& field, const db::TQuery& data) {
    const std::string column = forms::ColumnName(field.Id) + "thumb";
    if (field.ThumbSize == 0 || data.FieldByName(column).IsNull()) {
        return {};
    }
    const std::string row_id = data.FieldByName("id").AsString();
    // Example: form 7, row id 15 and field 3 give the cache file name 7-15-3t.png.
    const std::string name =
        std::to_string(form.Id) + "-" + row_id + "-" + std::to_string(field.Id) + "t.png";
    std::string src;
    try {
        const std::string target = support::CachePath(page.Session->CacheName) + name;
        if (files::WriteStoredThumbnail(target, field, data)) {
            src = page.Session->CacheUrl(name);
        }
    } catch (const std::exception&) {
        // A thumbnail that cannot be written leaves an empty picture; the list still shows.
    }
    // Without a written file src stays empty, and the img still takes the field's square size.
    const std::string size = std::to_string(field.ThumbSize);
    return "<img src=\"" + src + "\" width=" + size + "px height=" + size + ">";
}

std::string CellText(host::THtmlShow& page, const forms::TovForm& form,
                     const forms::TovField& field, const db::TQuery& data, TGridPlace place) {
    const std::string column = forms::ColumnName(field.Id);
    if (const auto* image = dynamic_cast<const forms::TovDBImage*>(&field)) {
        return "<center>" + ThumbnailHtml(page, form, *image, data) + "</center>";
    }
    if (forms::Is<forms::TovFile>(&field)) {
        // A file field's cell shows the stored display name from the column with suffix d, not the
        // file itself.
        return host::HtmlEscape(ColumnText(data, column + "d"));
    }
    if (forms::Is<forms::TovLookupComboBox>(&field)) {
        return host::HtmlEscape(ColumnText(data, forms::LookupColumnName(field.Id)));
    }
    const auto* check_box = dynamic_cast<const forms::TovCheckBox*>(&field);
    if (check_box && place == TGridPlace::ListPage) {
        const db::TField& value = data.FieldByName(column);
        // Only a stored "1" counts as checked; NULL or any other value shows the unchecked text.
        // Both texts are returned as configured, without escaping.
        const bool checked = !value.IsNull() && value.AsString() == "1";
        return checked ? check_box->CheckedText : check_box->UnCheckedText;
    }
    // Number, time and object fields carry their display formats on the result's columns.
    return host::HtmlEscape(ColumnText(data, column));
}

}  // namespace

std::string GridColumnsHtml(const forms::TovGrid& grid) {
    std::string html;
    for (const auto& column : grid.Columns) {
        if (column->Visible) {
            html += "<col width=" + std::to_string(column->Width) + "px>";
        }
    }
    return html;
}

std::string GridHeadCellsHtml(const forms::TovForm& form, const forms::TovGrid& grid,
                              TGridPlace place) {
    std::string html;
    // The index counts hidden columns too, because sort entries are looked up by the column's
    // position in the full list.
    for (int index = 0; index < grid.Columns.Count(); ++index) {
        const forms::TovColumn& column = *grid.Columns[index];
        if (!column.Visible) {
            continue;
        }
        const forms::TovField* field = forms::FindField(form, column.FieldId);
        const std::string title = HeadTitle(column, field, place);
        const forms::TovSortCol* entry = grid.SortCols.FindByColumn(index);
        if (!entry) {
            html += "<th>" + title + "</th>";
            continue;
        }
        html += "<th>" + SortMark(grid, *entry) + title + "</span></th>";
    }
    return html;
}

std::string RecordCellHtml(host::THtmlShow& page, const forms::TovForm& form,
                           const forms::TovField& field, const db::TQuery& data, TGridPlace place) {
    return "<td>" + CellText(page, form, field, data, place) + "</td>";
}

std::string RecordRowCellsHtml(host::THtmlShow& page, const forms::TovForm& form,
                               const forms::TovGrid& grid, const db::TQuery& data,
                               TGridPlace place) {
    std::string html;
    for (const auto& column : grid.Columns) {
        if (!column->Visible) {
            continue;
        }
        const forms::TovField* field = forms::FindField(form, column->FieldId);
        // An empty cell keeps the row aligned with the head cells when the form lacks the column's
        // field.
        html += field ? RecordCellHtml(page, form, *field, data, place) : "<td></td>";
    }
    return html;
}

}  // namespace pages
