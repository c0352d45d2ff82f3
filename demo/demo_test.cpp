/*
 * Builds the demo once into a temporary database and checks what was stored. Every stored form
 * definition must read back. Each form's table needs the columns, generators and enough sample
 * rows that its fields and list grid rely on. Across all forms every kind of control must appear,
 * and references between forms must resolve. Sample rows must agree with one another, and the demo
 * users must log in with the rights their roles describe. The suite-level setup runs once and is
 * shared by all tests, which only read from it; helpers walk a form's component tree and read a
 * PNG's width from its header.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/testing/temp_database.h"
#include "demo_app.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "forms/lfm_parser.h"
#include "users/password.h"
#include "users/user_manager.h"

namespace demo {
namespace {

using forms::TovForm;

// A fixed day keeps the sample dates repeatable; the month check near the end counts orders from
// the first of this month.
constexpr db::TDateParts kToday{2024, 5, 15};

// The demo built once into a temporary database, with its stored forms parsed back.
class DemoTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test sees the same database and parsed forms and
    // must not change them.
    static void SetUpTestSuite() {
        database_ = new db::testing::TTempDatabase();
        BuildDemo(database_->Engine(), {kToday});
        // Ordering by id keeps the parsed forms in the same order as the stored rows.
        auto stored = database_->Engine().OpenQuery("select id, form from ov_forms order by id");
        forms::TLfmParser parser;
        forms_ = new std::vector<std::unique_ptr<TovForm>>;
        for (stored->First(); !stored->Eof(); stored->Next())
            forms_->push_back(parser.Parse(stored->FieldByName("form").AsString()));
    }
    // The forms go first; they are parsed copies and hold nothing from the database.
    static void TearDownTestSuite() {
        delete forms_;
        delete database_;
    }

    db::TDBEngine& Engine() { return database_->Engine(); }
    const std::vector<std::unique_ptr<TovForm>>& Forms() { return *forms_; }
    // Linear search by form id; returns null when no parsed form has that id.
    const TovForm* FindForm(int id) {
        for (const auto& form : Forms()) {
            if (form && form->Id == id)
                return form.get();
        }
        return nullptr;
    }
    // Reads the first column of the first row, for count and max queries.
    int64_t Scalar(const std::string& sql) {
        return Engine().OpenQuery(sql)->Fields(0).AsInteger();
    }

    static inline db::testing::TTempDatabase* database_ = nullptr;
    static inline std::vector<std::unique_ptr<TovForm>>* forms_ = nullptr;
};

// Every component below the container, depth first.
void CollectComponents(const forms::TovContainer& container,
                       std::vector<const forms::TovComponent*>& components) {
    // Depth-first order: a container is listed before its children, so controls inside group
    // boxes, page controls and tab sheets are all reached.
    for (const auto& child : container.Components) {
        components.push_back(child.get());
        if (auto* nested = dynamic_cast<const forms::TovContainer*>(child.get()))
            CollectComponents(*nested, components);
    }
}

// The columns a field keeps in its form's table (an object field keeps none).
std::vector<std::string> StoredColumns(const forms::TovField& field) {
    const std::string column = forms::ColumnName(field.Id);
    // An object field only shows a value from the looked-up record, so its form's table has no
    // column for it; this check has to come before the others.
    if (forms::Is<forms::TovObjectField>(&field))
        return {};
    // Image fields keep three extra columns named after the field column, one of them the stored
    // thumbnail read back in the image test.
    if (forms::Is<forms::TovDBImage>(&field))
        return {column, column + "src", column + "dest", column + "thumb"};
    if (forms::Is<forms::TovFile>(&field))
        return {column, column + "src", column + "dest", column + "d"};
    return {column};
}

int PngWidth(const std::string& png) {
    // Returns -1 for anything shorter than the signature plus the IHDR width, or without the PNG
    // signature.
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return -1;
    auto byte = [&png](size_t at) { return static_cast<unsigned char>(png[at]); };
    // The IHDR width is a big-endian 32-bit value at bytes 16 to 19; for example bytes 00 00 00 A0
    // give 160.
    return byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19);
}

TEST_F(DemoTest, EveryStoredFormParsesAndItsTableHasColumnsGeneratorsAndPagedSamples) {
    ASSERT_EQ(Forms().size(), DemoForms().size());
    for (const auto& form : Forms()) {
        ASSERT_NE(form, nullptr);
        SCOPED_TRACE(form->FormCaption);
        const std::string table = forms::TableName(form->Id);
        // Grid id 0 is the form's own list grid, whose columns and sort entries drive the page
        // query below.
        const forms::TovGrid* list_grid = forms::FindGrid(*form, 0);
        ASSERT_NE(list_grid, nullptr);

        auto rows = Engine().OpenQuery("select * from " + table + " where 1=0");
        // Only a child form (PId > 0) has a pid column linking its rows to the parent record.
        EXPECT_EQ(rows->FindField("pid") != nullptr, form->PId > 0);
        for (const forms::TovField* field : forms::GetFields(*form)) {
            for (const std::string& column : StoredColumns(*field))
                EXPECT_NE(rows->FindField(column), nullptr) << column;
            // A counter's generator continues after the sample values.
            if (forms::Is<forms::TovCounter>(field)) {
                const std::string column = forms::ColumnName(field->Id);
                // GenId must return a value above the largest sample number, so the next new
                // record does not repeat one.
                EXPECT_GT(Engine().GenId(forms::CounterGeneratorName(field->Id)).AsInteger(),
                          Scalar("select max(" + column + ") from " + table));
            }
        }
        // New records continue after the samples, and every list has more than one page.
        const int64_t count = Scalar("select count(*) from " + table);
        // More than 40 rows guarantees that page 2 of 20 rows is full, which the query check below
        // relies on.
        EXPECT_GT(count, 40);
        EXPECT_EQ(Engine().GenId(forms::KeyGeneratorName(form->Id)).AsInteger(),
                  Scalar("select max(id) from " + table) + 1);
        // The list query of page 2 with the grid's order runs: joins and aliases are sound.
        std::string order;
        // Each sort entry adds its column's field: the first after " order by ", later ones after
        // a comma, with " desc" where the entry is descending.
        for (const auto& sort : list_grid->SortCols) {
            order += (order.empty() ? " order by " : ",") +
                     forms::ColumnName(list_grid->Columns[sort->ColumnIndex]->FieldId) +
                     (sort->Desc ? " desc" : "");
        }
        // Page 2 with 20 rows must return exactly 20 rows; a broken join or alias makes the query
        // fail instead.
        EXPECT_EQ(Engine().OpenQuery(forms::FormSelectSql(*form, 20, 20) + order)->RecordCount(),
                  20);
    }
}

// Every kind of control the server renders appears at least once, with the properties that
// make it interesting.
TEST_F(DemoTest, UsesEveryControlKind) {
    using forms::Is;
    using TCheck = std::function<bool(const forms::TovComponent*)>;
    // Each named predicate must hold for at least one component across all forms; the name shows
    // up in the trace when a kind is missing.
    const std::pair<const char*, TCheck> kinds[] = {
        {"edit", [](auto c) { return Is<forms::TovEdit>(c); }},
        {"required edit",
         [](auto c) {
             auto e = dynamic_cast<const forms::TovEdit*>(c);
             return e && e->Required;
         }},
        {"number with precision and range",
         [](auto c) {
             auto n = dynamic_cast<const forms::TovCalcEdit*>(c);
             return n && n->Precission > 0 && n->MaxValue > n->MinValue;
         }},
        {"number with a default",
         [](auto c) {
             auto n = dynamic_cast<const forms::TovCalcEdit*>(c);
             return n && !n->DefaultValue.empty();
         }},
        {"calculated field",
         [](auto c) {
             auto n = dynamic_cast<const forms::TovCalcEdit*>(c);
             return n && !n->Expression.empty();
         }},
        {"date with DateNow",
         [](auto c) {
             auto d = dynamic_cast<const forms::TovDateEdit*>(c);
             return d && d->DateNow;
         }},
        {"time", [](auto c) { return Is<forms::TovTimeEdit>(c); }},
        {"memo", [](auto c) { return Is<forms::TovMemo>(c); }},
        {"check box with texts",
         [](auto c) {
             auto b = dynamic_cast<const forms::TovCheckBox*>(c);
             return b && !b->CheckedText.empty() && !b->UnCheckedText.empty();
         }},
        {"combo box with fixed items",
         [](auto c) {
             auto b = dynamic_cast<const forms::TovComboBox*>(c);
             // Lookups are ruled out so that only plain combo boxes with fixed items count here.
             return b && !Is<forms::TovLookupComboBox>(c) && !b->Items.empty() &&
                    b->Style == forms::kComboStyleDropDownList;
         }},
        {"free-text combo box",
         [](auto c) {
             auto b = dynamic_cast<const forms::TovComboBox*>(c);
             return b && !Is<forms::TovLookupComboBox>(c) && b->Style == forms::kComboStyleDropDown;
         }},
        {"lookup with a filter",
         [](auto c) {
             auto l = dynamic_cast<const forms::TovLookupComboBox*>(c);
             return l && !l->Filter.empty();
         }},
        {"object field", [](auto c) { return Is<forms::TovObjectField>(c); }},
        {"counter", [](auto c) { return Is<forms::TovCounter>(c); }},
        {"image field with thumbnail",
         [](auto c) {
             auto i = dynamic_cast<const forms::TovDBImage*>(c);
             return i && i->ThumbSize > 0;
         }},
        {"file field", [](auto c) { return Is<forms::TovFile>(c); }},
        {"calculated label",
         [](auto c) {
             auto l = dynamic_cast<const forms::TovLabel*>(c);
             return l && !l->Expression.empty();
         }},
        {"group box", [](auto c) { return Is<forms::TovGroup>(c); }},
        {"page control with tabs",
         [](auto c) {
             auto p = dynamic_cast<const forms::TovPageControl*>(c);
             // The first child must be a tab sheet, so that a page control without tabs does not
             // pass.
             return p && p->Components.Count() >= 2 && Is<forms::TovTabSheet>(p->Components[0]);
         }},
        {"shape", [](auto c) { return Is<forms::TovShape>(c); }},
        {"static image",
         [](auto c) {
             auto i = dynamic_cast<const forms::TovImage*>(c);
             return i && PngWidth(i->Picture) > 0;
         }},
        {"child grid",
         [](auto c) {
             auto g = dynamic_cast<const forms::TovGrid*>(c);
             // A non-zero grid id names another form whose rows the grid shows; id 0 is a form's
             // own list.
             return g && g->Id != 0;
         }},
    };
    std::vector<const forms::TovComponent*> components;
    for (const auto& form : Forms())
        CollectComponents(*form, components);
    for (const auto& [kind, check] : kinds) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(std::any_of(components.begin(), components.end(), check));
    }
    // These are whole-form properties, so they are checked once per form and need only hold
    // somewhere.
    bool has_presets = false, has_sort = false, has_hidden_column = false;
    for (const auto& form : Forms()) {
        const forms::TovGrid* grid = forms::FindGrid(*form, 0);
        // More than one preset means at least one preset besides a plain one.
        has_presets = has_presets || form->Filters.size() > 1;
        has_sort = has_sort || grid->SortCols.Count() > 1;
        for (const auto& column : grid->Columns)
            has_hidden_column = has_hidden_column || !column->Visible;
    }
    EXPECT_TRUE(has_presets);
    EXPECT_TRUE(has_sort);
    EXPECT_TRUE(has_hidden_column);
}

// Lookups, object fields, grids, sort entries and presets name things that exist, so a
// renumbered field cannot leave a dangling reference behind.
TEST_F(DemoTest, ReferencesBetweenFormsResolve) {
    for (const auto& form : Forms()) {
        SCOPED_TRACE(form->FormCaption);
        if (form->PId > 0) {
            // A child form's parent must be one of the stored forms.
            EXPECT_NE(FindForm(form->PId), nullptr);
        }
        for (const forms::TovField* field : forms::GetFields(*form)) {
            SCOPED_TRACE(field->FieldName);
            if (auto* lookup = dynamic_cast<const forms::TovLookupComboBox*>(field)) {
                const TovForm* source = FindForm(lookup->SourceTId);
                ASSERT_NE(source, nullptr);
                EXPECT_NE(forms::FindField(*source, lookup->SourceFId), nullptr);
            }
            if (auto* object = dynamic_cast<const forms::TovObjectField*>(field)) {
                auto* lookup = dynamic_cast<const forms::TovLookupComboBox*>(
                    forms::FindField(*form, object->ObjId));
                ASSERT_NE(lookup, nullptr);
                // The object field's FieldId must name a field of the form that its lookup reads
                // from.
                EXPECT_NE(forms::FindField(*FindForm(lookup->SourceTId), object->FieldId), nullptr);
            }
        }
        std::vector<const forms::TovComponent*> components;
        CollectComponents(*form, components);
        for (const forms::TovComponent* component : components) {
            auto* grid = dynamic_cast<const forms::TovGrid*>(component);
            if (!grid)
                continue;
            if (grid->Id != 0) {
                const TovForm* child = FindForm(grid->Id);
                ASSERT_NE(child, nullptr);
                // The child form must name this form as its parent, or the grid would show
                // unrelated rows.
                EXPECT_EQ(child->PId, form->Id);
            }
            // A child grid's columns name fields of the child form, while the list grid's columns
            // name this form's fields.
            const TovForm& columns_form = grid->Id == 0 ? *form : *FindForm(grid->Id);
            for (const auto& column : grid->Columns)
                EXPECT_NE(forms::FindField(columns_form, column->FieldId), nullptr)
                    << column->FieldId;
            for (const auto& sort : grid->SortCols)
                EXPECT_LT(sort->ColumnIndex, grid->Columns.Count());
        }
        for (const std::string& preset : form->Filters) {
            SCOPED_TRACE(preset);
            const size_t filter = preset.find("=FILTER:");
            if (filter == std::string::npos) {
                EXPECT_EQ(preset.back(), '=');  // "All ...=": no filter
                continue;
            }
            // "=FILTER:" is eight characters long, so stoi starts at the field id and stops at the
            // first '|'; for "New=FILTER:46|0|0|New;" it reads 46.
            const int field_id = std::stoi(preset.substr(filter + 8));
            EXPECT_TRUE(forms::IsFilterable(*forms::FindField(*form, field_id)));
        }
    }
}

TEST_F(DemoTest, SampleRowsPointToExistingRecordsAndThumbnailsHaveTheFieldSize) {
    // Each query counts rows that break a rule, so 0 is expected. The rules are: an order's
    // customer exists, a line's order and product exist, an amount equals quantity times price
    // within rounding, and a paid order is Paid or Shipped.
    const std::pair<const char*, int64_t> dangling[] = {
        {"select count(*) from t3 where not exists (select id from t1 where t1.id = t3.f42)", 0},
        {"select count(*) from t4 where not exists (select id from t3 where t3.id = t4.pid)", 0},
        {"select count(*) from t4 where not exists (select id from t2 where t2.id = t4.f61)", 0},
        {"select count(*) from t4 where abs(f65 - f63 * f64) > 0.006", 0},
        {"select count(*) from t3 where f48 = 1 and f46 not in ('Paid', 'Shipped')", 0},
    };
    for (const auto& [sql, expected] : dangling) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Scalar(sql), expected);
    }
    const auto* photo =
        dynamic_cast<const forms::TovDBImage*>(forms::FindField(*FindForm(kProductsFormId), 27));
    ASSERT_NE(photo, nullptr);
    auto images = Engine().OpenQuery("select f27, f27thumb from t2 where f27 is not null");
    ASSERT_GT(images->RecordCount(), 20);
    for (images->First(); !images->Eof(); images->Next()) {
        // Every stored photo must be 160 pixels wide, the size the image generator draws.
        EXPECT_EQ(PngWidth(images->Fields(0).AsBytes()), 160);
        EXPECT_EQ(PngWidth(images->Fields(1).AsBytes()), photo->ThumbSize);
    }
    // Some orders fall into the current month, so the "This month" preset shows rows.
    EXPECT_GT(Scalar("select count(*) from t3 where f44 >= '2024-05-01'"), 5);
}

TEST_F(DemoTest, UsersLogInWithTheirPasswordsAndRolesShowTheRights) {
    users::TovUserManager manager;
    // The users and roles are read back from the database, so this checks the stored data, not the
    // in-memory demo lists.
    manager.Load(Engine());
    ASSERT_EQ(manager.Users.Count(), DemoUsers().size());
    for (const TDemoUser& demo_user : DemoUsers()) {
        SCOPED_TRACE(demo_user.Name);
        const users::TovUser* user = manager.Users.FindUserByName(demo_user.Name);
        ASSERT_NE(user, nullptr);
        EXPECT_TRUE(users::PasswordMatchesDigest(demo_user.Password, user->Password));
        EXPECT_EQ(manager.Roles.FindRole(user->RoleId) != nullptr, !demo_user.Role.empty());
    }
    // Switches the manager's current user and then reads each right; the manager is shared, so
    // each call overwrites the previous user.
    auto rights_of = [&manager](const std::string& name) {
        manager.CurrentUserId = manager.Users.FindUserByName(name)->Id;
        const std::map<std::string, bool> rights = {
            {"view customers", manager.MayView(kCustomersFormId)},
            {"edit products", manager.MayEdit(kProductsFormId)},
            {"delete customers", manager.MayDelete(kCustomersFormId)},
            {"see credit limit", manager.ControlVisible(kCustomersFormId, "ceCredit")},
            {"change discount", manager.ControlEditable(kOrdersFormId, "ceDiscount")},
            {"add orders", manager.MayAppend(kOrdersFormId)},
            {"order filter", !manager.SelCondOf(kOrdersFormId).empty()},
            {"order edit condition", !manager.EditCondOf(kOrdersFormId).empty()},
        };
        return rights;
    };
    const std::map<std::string, bool> all = rights_of("admin");
    for (const auto& [right, granted] : all)
        EXPECT_EQ(granted, right.find("order ") != 0) << right;  // conditions are not rights
    std::map<std::string, bool> sales = all;
    // The Sales role hides ceCredit, makes products view-only and forbids deleting customers;
    // everything else matches the administrator.
    sales["edit products"] = sales["delete customers"] = sales["see credit limit"] = false;
    EXPECT_EQ(rights_of("anna"), sales);
    std::map<std::string, bool> warehouse = all;
    // A form right with only visible="0" refuses everything else on that form too.
    warehouse["view customers"] = warehouse["delete customers"] = false;
    warehouse["change discount"] = warehouse["add orders"] = false;
    // Warehouse orders carry both a record filter and an edit condition.
    warehouse["order filter"] = warehouse["order edit condition"] = true;
    EXPECT_EQ(rights_of("boris"), warehouse);

    // Control rights name controls that exist, or they would restrict nothing.
    for (const users::TovRole& role : manager.Roles.Items()) {
        for (const users::TovFormRight& form_right : role.FormRights.Items()) {
            const TovForm* form = FindForm(form_right.FormId);
            ASSERT_NE(form, nullptr);
            std::vector<const forms::TovComponent*> components;
            CollectComponents(*form, components);
            for (const users::TovControlRight& control : form_right.ControlRights.Items()) {
                EXPECT_TRUE(std::any_of(components.begin(), components.end(), [&](auto c) {
                    return c->Name == control.Name;
                })) << control.Name;
            }
        }
    }
}

}  // namespace
}  // namespace demo
