/*
 * Creates and saves records of the current form, with helpers for validating values, formatting
 * messages, looking up texts and checking a parent's rights. AddRecord appends an empty row and
 * fills in the key, the parent link, the generated values and the defaults, then commits and
 * redirects to the new record. SaveRecord accepts only a POST and loads the record. It stores the
 * sent values in a first pass and the calculated values in a second, then commits even when errors
 * were collected in the session. It remembers top-level records in the last edited list and
 * redirects according to the error state. Both throw host::ENotFound for an unknown form and
 * answer the access denied page without rights.
 */
#include "pages/record_save.h"

#include <charconv>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>

#include "db/db_engine.h"
#include "db/query.h"
#include "expr/evaluate.h"
#include "expr/record_conditions.h"
#include "forms/components.h"
#include "forms/field_values.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/errors.h"
#include "host/html.h"
#include "host/html_show.h"
#include "host/http_text.h"
#include "host/page_frame.h"
#include "host/request.h"
#include "host/session.h"
#include "pages/controls.h"
#include "pages/edit_page.h"
#include "support/locale_format.h"
#include "support/strconsts.h"
#include "support/text_utils.h"
#include "support/utf8_string_list.h"
#include "users/user_manager.h"

namespace pages {

namespace {

using forms::Is;
using support::Tr;

// How many leading tab-order fields make up a saved record's caption.
constexpr size_t kCaptionFields = 3;

// Today (whole days) and the time of day (a fraction of a day), by the server's clock.
struct TNow {
    double Date = 0;
    double Time = 0;
};

TNow Now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a tm owned by the caller, so concurrent requests do not share localtime's
    // static buffer.
    localtime_r(&seconds, &local);
    TNow now;
    now.Date =
        support::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(0);
    now.Time =
        support::EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)).value_or(0);
    return now;
}

std::optional<int64_t> ReadWholeNumber(std::string_view text) {
    // A leading plus is accepted here because from_chars rejects it. The whole text must parse:
    // "+12" gives 12, while "12a", "" and "+" give no value.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int64_t number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

void AddError(std::vector<host::TSaveError>& errors, std::string message, int field_id) {
    errors.push_back({std::move(message), field_id});
}

// The typed value of a checked text for its column: numbers, dates and times are converted
// here, by the server's locale, since the column only understands its own types.
db::TValue StoredValue(const forms::TovField& field, const std::string& text) {
    if (Is<forms::TovCalcEdit>(&field)) {
        if (const auto number = support::TryTextToFloat(text)) {
            return *number;
        }
    } else if (Is<forms::TovDateEdit>(&field)) {
        if (const auto date = support::TryTextToDate(text)) {
            return db::TDateTime{*date};
        }
    } else if (Is<forms::TovTimeEdit>(&field)) {
        if (const auto time = support::TryTextToTime(text)) {
            return db::TDateTime{*time};
        }
    } else if (Is<forms::TovCounter>(&field)) {
        if (const auto number = ReadWholeNumber(text)) {
            return *number;
        }
    }
    // Text that does not parse for its kind, and any other field kind, is stored as the text
    // itself.
    return text;
}

db::TValue ColumnValue(const db::TValue& value) {
    // An empty expression result becomes NULL rather than an empty value in the column.
    return value.IsEmpty() ? db::TValue::Null() : value;
}

std::string ErrorLine(const forms::TovField& field, const std::exception& error) {
    return field.FieldName + ": " + error.what();
}

bool IsCalculated(const forms::TovField& field) {
    const bool kind = Is<forms::TovCalcEdit>(&field) || Is<forms::TovDateEdit>(&field) ||
                      Is<forms::TovTimeEdit>(&field) || Is<forms::TovEdit>(&field);
    // Only these four kinds are computed, and only when they carry a non-empty expression.
    return kind && !forms::GetExpression(field).empty();
}

std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    // Example: "  ab \n" gives "ab"; text made only of blanks gives an empty string.
    return std::string(text.substr(first, last - first + 1));
}

// The generated values of a new row: today's date and the time where the field asks for them,
// the next counter values, and unchecked check boxes.
void SetGeneratedValues(db::TDBEngine& engine, const forms::TovForm& form, db::TQuery& row) {
    const TNow now = Now();
    for (const forms::TovField* field : forms::GetFields(form)) {
        // An object field shows a column of its lookup's form and has none of its own.
        if (Is<forms::TovObjectField>(field)) {
            continue;
        }
        db::TField& column = row.FieldByName(forms::ColumnName(field->Id));
        if (const auto* date = dynamic_cast<const forms::TovDateEdit*>(field)) {
            if (date->DateNow) {
                column.SetValue(db::TDateTime{now.Date});
            }
        } else if (const auto* time = dynamic_cast<const forms::TovTimeEdit*>(field)) {
            if (time->CurTime) {
                column.SetValue(db::TDateTime{now.Time});
            }
        } else if (Is<forms::TovCounter>(field)) {
            // Each counter draws its next value from its own generator, so every new row gets a
            // fresh number.
            column.SetValue(engine.GenId(forms::CounterGeneratorName(field->Id)));
        } else if (Is<forms::TovCheckBox>(field)) {
            column.SetValue(0);
        }
    }
}

// AddRecord runs this after SetGeneratedValues, so a default expression can replace a generated
// date, time or counter.
void SetDefaultValues(host::TSession& session, db::TDBEngine& engine, forms::TovForm& form,
                      db::TQuery& row) {
    const expr::TEvalContext context{&session, &engine, &form, &row, std::to_string(session.RecId)};
    for (const forms::TovField* field : forms::GetFields(form)) {
        const std::string text = Trimmed(forms::GetDefaultValue(*field));
        // A blank default, after trimming, leaves the column as the generated step left it.
        if (text.empty()) {
            continue;
        }
        try {
            const db::TValue value = expr::EvalExpr(context, text, expr::TLabelUse::Skip);
            row.FieldByName(forms::ColumnName(field->Id)).SetValue(ColumnValue(value));
        } catch (const std::exception& error) {
            // A failing default is reported with field id 0, unlike the errors of calculated
            // fields, which carry the field's id; the new row is still saved.
            AddError(session.Errors, ErrorLine(*field, error), 0);
        }
    }
}

bool MayChangeRecord(host::TSession& session, db::TDBEngine& engine, const forms::TovForm& form,
                     int rec_id) {
    // Editing needs the role's edit right, an allowed record address, the record's edit condition
    // and, for a child form, a changeable parent.
    return session.UserManager->MayEdit(form.Id) && RecordAddressAllowed(session, engine) &&
           expr::RecordConditionHolds(session, engine, form.Id, rec_id,
                                      expr::TRecordCondition::Edit) &&
           ParentMayChange(session, engine, form);
}

// A group, page control or tab sheet the role may not see is drawn without its controls, so
// the page never had the fields inside it.
bool InHiddenContainer(const host::TSession& session, const forms::TovField& field) {
    // The walk stops below the topmost owner. For a field in a tab sheet of a page control, the
    // tab sheet and the page control are checked, but the owner without a parent is not.
    for (const forms::TovComponent* owner = field.Parent; owner && owner->Parent;
         owner = owner->Parent) {
        if (!ControlRights(session, *owner).Visible) {
            return true;
        }
    }
    return false;
}

// First pass: the sent values of the fields the user may see and change.
void StoreSentValues(host::THtmlShow& page, const std::vector<forms::TovField*>& fields,
                     db::TQuery& row) {
    host::TSession& session = *page.Session;
    for (const forms::TovField* field : fields) {
        if (Is<forms::TovDBImage>(field) || Is<forms::TovObjectField>(field)) {
            continue;
        }
        const TControlRights rights = ControlRights(session, *field);
        if (!rights.Visible || !rights.Editable || InHiddenContainer(session, *field)) {
            continue;
        }
        // A file field's box holds the file's display name.
        const std::string sent_name = forms::ColumnName(field->Id);
        // A field the form did not send at all (a lookup whose list could not be read has no
        // name) keeps its value; an unchecked box sends nothing and means 0.
        if (!Is<forms::TovCheckBox>(field) && !page.Request->HasContentField(sent_name)) {
            continue;
        }
        const std::string column = Is<forms::TovFile>(field) ? sent_name + "d" : sent_name;
        std::string text = page.Request->ContentField(sent_name);
        if (text.empty()) {
            // A required field left empty records an error but is still cleared below, so the NULL
            // reaches the database when the row is posted.
            if (forms::GetRequired(*field)) {
                AddError(session.Errors,
                         FormatMessage(Tr(support::rs::requiredmsg), {field->FieldName}),
                         field->Id);
            }
            if (!Is<forms::TovCheckBox>(field)) {
                row.FieldByName(column).SetNull();
                continue;
            }
            // An unchecked box sends nothing: it is stored as 0.
            text = "0";
        }
        // A value that fails validation leaves its column unchanged and adds its own error.
        // ValidateValue may first rewrite dates and times in the locale's format.
        if (ValidateValue(*field, text, session.Errors)) {
            row.FieldByName(column).SetValue(StoredValue(*field, text));
        }
    }
}

// Second pass: calculated fields in tab order, so each sees the values computed before it.
void StoreCalculatedValues(host::TSession& session, db::TDBEngine& engine,
                           const std::vector<forms::TovField*>& fields, db::TQuery& row) {
    for (const forms::TovField* field : fields) {
        if (!IsCalculated(*field)) {
            continue;
        }
        // Each expression gets a context built from its field's root form and the row being saved.
        const expr::TEvalContext context{&session, &engine, forms::RootForm(*field), &row,
                                         std::to_string(session.RecId)};
        try {
            const db::TValue value =
                expr::EvalExpr(context, forms::GetExpression(*field), expr::TLabelUse::Skip);
            row.FieldByName(forms::ColumnName(field->Id)).SetValue(ColumnValue(value));
        } catch (const std::exception& error) {
            AddError(session.Errors, ErrorLine(*field, error), field->Id);
        }
    }
}

// The bar shows captions as HTML; they come from what users typed, so they are escaped here,
// after shortening, so that the cut never splits an entity.
void RememberSavedRecord(host::TSession& session, int form_id, int rec_id,
                         const std::string& caption) {
    host::TSsFormData* data = session.FormDataList.FindFormData(form_id);
    if (!data) {
        data = &session.FormDataList.AddFormData(form_id);
    }
    auto& items = data->LastEdited;
    std::erase_if(items,
                  [rec_id](const host::TLastEditedItem& item) { return item.RecId == rec_id; });
    // The oldest entry sits at the front. A re-saved record is removed and then appended last, and
    // when the list is full the front entry is dropped.
    if (items.size() >= host::TSsFormData::kMaxLastEdited) {
        items.erase(items.begin());
    }
    items.push_back({host::HtmlEscape(host::ShortCaption(caption)), rec_id});
}

}  // namespace

std::string FormatMessage(std::string_view text,
                          std::initializer_list<std::string_view> arguments) {
    std::string result(text);
    size_t from = 0;
    for (const std::string_view argument : arguments) {
        // Placeholders are filled in order, and the search resumes after the inserted argument, so
        // a %s inside an argument is never replaced. Example: "%s: %s" with {"a","b"} gives "a:
        // b"; extra arguments are ignored and extra placeholders stay.
        const size_t at = result.find("%s", from);
        if (at == std::string::npos) {
            break;
        }
        result.replace(at, 2, argument);
        from = at + argument.size();
    }
    return result;
}

bool ValidateValue(const forms::TovField& field, std::string& text,
                   std::vector<host::TSaveError>& errors) {
    // Numbers, dates and times are read with the server's current locale.
    const support::TLocale locale = support::CurrentLocale();
    if (const auto* number_field = dynamic_cast<const forms::TovCalcEdit*>(&field)) {
        if (const auto number = support::TryTextToFloat(text, locale)) {
            const double low = number_field->MinValue;
            const double high = number_field->MaxValue;
            // A range applies only when the minimum or maximum is non-zero. With limits 1 to 10
            // the value 11 is refused, while 0 to 0 means no limits.
            if ((low != 0 || high != 0) && (*number < low || *number > high)) {
                AddError(errors,
                         FormatMessage(
                             Tr(support::rs::rangeerrmsg),
                             {field.FieldName, support::FloatToText(low, locale.DecimalSeparator),
                              support::FloatToText(high, locale.DecimalSeparator)}),
                         field.Id);
                return false;
            }
            return true;
        }
    } else if (Is<forms::TovDateEdit>(&field)) {
        if (const auto date = support::TryTextToDate(text, locale)) {
            // On success the text is rewritten in the locale's short date form, and
            // StoreSentValues then passes it to StoredValue.
            text = support::FormatShortDate(locale, *date);
            return true;
        }
    } else if (Is<forms::TovTimeEdit>(&field)) {
        if (const auto time = support::TryTextToTime(text, locale)) {
            text = support::FormatLongTime(locale, *time);
            return true;
        }
    } else if (!Is<forms::TovCounter>(&field) || ReadWholeNumber(text)) {
        return true;
    }
    // Reached when a number, date or time does not parse, or when a counter is not whole.
    AddError(errors, FormatMessage(Tr(support::rs::incorrectfieldvalue), {field.FieldName}),
             field.Id);
    return false;
}

std::string LookupText(db::TDBEngine& engine, const forms::TovLookupComboBox& field,
                       const std::string& id_text) {
    // A text that is not a whole number gives an empty text without running a query.
    const std::optional<int64_t> id = ReadWholeNumber(id_text);
    if (!id) {
        return {};
    }
    const std::unique_ptr<db::TQuery> found =
        engine.OpenQuery("select " + forms::ColumnName(field.SourceFId) + " from " +
                         forms::TableName(field.SourceTId) + " where id=" + std::to_string(*id));
    return found->IsEmpty() ? std::string() : forms::FieldText(found->Fields(0));
}

bool ParentMayChange(host::TSession& session, db::TDBEngine& engine, const forms::TovForm& form) {
    // A form with no parent (PId 0 or less) passes without a check. Otherwise the parent form's
    // edit right and the edit condition checked against the session's RecId must both hold.
    if (form.PId <= 0) {
        return true;
    }
    return session.UserManager->MayEdit(form.PId) &&
           expr::RecordConditionHolds(session, engine, form.PId, session.RecId,
                                      expr::TRecordCondition::Edit);
}

std::string SavedRecordCaption(host::THtmlShow& page, db::TDBEngine& engine,
                               const std::vector<forms::TovField*>& tab_fields) {
    if (tab_fields.empty()) {
        return Tr(support::rs::recordmodified);
    }
    std::string caption;
    // The caption uses the values as sent, not as stored. Each of the first three fields adds its
    // text and a blank, and a lookup adds its looked-up text: "Smith", "John" and lookup id "4"
    // give "Smith John " followed by record 4's text and a blank.
    for (size_t index = 0; index < tab_fields.size() && index < kCaptionFields; ++index) {
        const forms::TovField& field = *tab_fields[index];
        const std::string& sent = page.Request->ContentField(forms::ColumnName(field.Id));
        if (const auto* lookup = dynamic_cast<const forms::TovLookupComboBox*>(&field)) {
            caption += LookupText(engine, *lookup, sent);
        } else {
            caption += sent;
        }
        caption += " ";
    }
    return caption;
}

std::string AddRecord(host::THtmlShow& page, db::TDBEngine& engine) {
    host::TSession& session = *page.Session;
    forms::TovForm* form = session.FormManager->FindForm(session.CurrentFormId());
    if (!form) {
        throw host::ENotFound("Form not found: " + std::to_string(session.CurrentFormId()));
    }
    // Appending needs the append right, an allowed record address and a changeable parent.
    if (!session.UserManager->MayAppend(form->Id) || !RecordAddressAllowed(session, engine) ||
        !ParentMayChange(session, engine, *form)) {
        return host::AccessDeniedPage();
    }
    const std::string table = forms::TableName(form->Id);
    const std::unique_ptr<db::TQuery> row =
        engine.OpenQuery("select * from " + table + " where 1=0");
    row->Append();
    // The key comes from the form's own generator before any other value is set.
    const db::TValue id = engine.GenId(forms::KeyGeneratorName(form->Id));
    row->FieldByName("id").SetValue(id);
    if (session.TableId != 0) {
        // Inside a child table the new row is linked to the parent record through pid.
        row->FieldByName("pid").SetValue(session.RecId);
    }
    SetGeneratedValues(engine, *form, *row);
    SetDefaultValues(session, engine, *form, *row);
    // Post, ApplyQuery and Commit, in this order, write the row and end the transaction before the
    // redirect.
    row->Post();
    engine.ApplyQuery(*row);
    engine.Commit();
    const int new_id = static_cast<int>(id.IsNumeric() ? id.ToDouble() : 0);
    // A child row opens at level 5 with the new row in Row; a top-level record opens its own edit
    // page at level 3.
    if (session.TableId != 0) {
        session.Row = new_id;
        return host::RedirectPage(PageUrl(session, 5));
    }
    session.RecId = new_id;
    return host::RedirectPage(PageUrl(session, 3));
}

std::string SaveRecord(host::THtmlShow& page, db::TDBEngine& engine) {
    // Saving needs a posted body, since every value comes from the request's content fields.
    if (!page.Request || page.Request->Method != "POST") {
        throw host::EBadRequest("A record is saved only from a posted form");
    }
    host::TSession& session = *page.Session;
    forms::TovForm* form = session.FormManager->FindForm(session.CurrentFormId());
    if (!form) {
        throw host::ENotFound("Form not found: " + std::to_string(session.CurrentFormId()));
    }
    const int rec_id = session.CurrentRecId();
    if (!MayChangeRecord(session, engine, *form, rec_id)) {
        return host::AccessDeniedPage();
    }
    const std::unique_ptr<db::TQuery> row = engine.OpenQuery(
        "select * from " + forms::TableName(form->Id) + " where id=" + std::to_string(rec_id));
    if (row->IsEmpty()) {
        throw host::ENotFound("Record not found: " + std::to_string(rec_id));
    }
    row->Edit();
    const std::vector<forms::TovField*> fields = forms::GetTabOrderFields(*form);
    // Both passes use the same tab-order list, and the errors of both collect in session.Errors.
    StoreSentValues(page, fields, *row);
    StoreCalculatedValues(session, engine, fields, *row);
    // The row is committed even when errors were collected; fields that failed validation keep
    // their previous values.
    row->Post();
    engine.ApplyQuery(*row);
    engine.Commit();
    if (form->PId == 0) {
        RememberSavedRecord(session, form->Id, rec_id, SavedRecordCaption(page, engine, fields));
    }
    const bool has_errors = !session.Errors.empty();
    // With errors the user returns to the edit page (level 5 in a child table, 3 otherwise).
    // Without errors the user goes to the parent's edit page (level 3) or to the list page (level
    // 2).
    if (session.TableId != 0) {
        return host::RedirectPage(PageUrl(session, has_errors ? 5 : 3));
    }
    return host::RedirectPage(PageUrl(session, has_errors ? 3 : 2));
}

}  // namespace pages
