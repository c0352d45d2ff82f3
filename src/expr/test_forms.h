/*
 * Builds a three-form shop, with Customers, Orders and Items, inside a TFormManager, together with
 * SQL that creates and fills matching tables t1 to t3. Each column fN pairs with the field given
 * Id N, and t3.pid points at a t2 id. AddShopForms must run on a manager before tests look forms
 * up by id. The TShopForms it returns only points into the manager's forms.
 */
#pragma once
// A small shop for the database tests: Customers (form 1), Orders (form 2, with a lookup of a
// customer and a grid of its items) and Items (form 3, a child table of Orders), with the
// tables and a few records to match.

#include <memory>
#include <string>

#include "forms/components.h"
#include "forms/form_manager.h"

namespace expr::testing {

// Order 10 refers to customer 7 and has one item, 100. Order 11 has no customer, an empty note and
// two different dates, so tests can cover null and empty values.
inline constexpr const char* kShopSchema = R"(
    create table t1 (id integer not null primary key, f1 varchar(50), f2 varchar(50));
    create table t2 (id integer not null primary key, f3 integer, f4 double precision,
                     f5 date, f6 date, f7 varchar(50), f8 integer, f10 integer);
    create table t3 (id integer not null primary key, pid integer, f9 double precision,
                     f11 double precision);
    insert into t1 (id, f1, f2) values (7, 'Smith', 'Oslo');
    insert into t2 (id, f3, f4, f5, f6, f7, f8, f10)
        values (10, 7, 12.5, '2016-03-05', '2016-03-05', 'note', null, 3);
    insert into t2 (id, f3, f4, f5, f6, f7, f8, f10)
        values (11, null, 1, '2016-03-05', '2016-03-06', '', null, 4);
    insert into t3 (id, pid, f9) values (100, 10, 2.5);
)";

// Sets the Id and FieldName, then hands ownership to the parent. The cast assumes that AddChild
// returns the child it just added.
template <class T>
T& AddField(forms::TovContainer& parent, int id, std::string name) {
    auto component = std::make_unique<T>();
    component->Id = id;
    component->FieldName = std::move(name);
    return static_cast<T&>(*parent.AddChild(std::move(component)));
}

// The label has no Id. Its name serves as both LabelName and Caption, and Expression holds the
// text to evaluate.
inline forms::TovLabel& AddLabel(forms::TovContainer& parent, std::string name,
                                 std::string expression) {
    auto label = std::make_unique<forms::TovLabel>();
    label->LabelName = label->Caption = std::move(name);
    label->Expression = std::move(expression);
    return static_cast<forms::TovLabel&>(*parent.AddChild(std::move(label)));
}

// A parent_id of 0 marks a top-level form. Items passes 2, which makes it a child of Orders.
inline forms::TovForm& AddForm(forms::TFormManager& manager, int id, int parent_id,
                               std::string caption) {
    auto form = std::make_unique<forms::TovForm>();
    form->Id = id;
    form->PId = parent_id;
    form->FormCaption = std::move(caption);
    return static_cast<forms::TovForm&>(*manager.Forms.Add(std::move(form)));
}

// These pointers do not own anything. They stay valid only while the manager keeps its forms.
struct TShopForms {
    forms::TovForm* Customers = nullptr;
    forms::TovForm* Orders = nullptr;
    forms::TovForm* Items = nullptr;
};

inline TShopForms AddShopForms(forms::TFormManager& manager) {
    TShopForms shop;
    shop.Customers = &AddForm(manager, 1, 0, "Customers");
    AddField<forms::TovEdit>(*shop.Customers, 1, "Name");
    AddField<forms::TovEdit>(*shop.Customers, 2, "City");

    forms::TovForm& orders = AddForm(manager, 2, 0, "Orders");
    shop.Orders = &orders;
    // SourceTId and SourceFId are set to 1, the same number as the Customers form's Id and its
    // Name field's Id.
    auto& customer = AddField<forms::TovLookupComboBox>(orders, 3, "Customer");
    customer.SourceTId = 1;
    customer.SourceFId = 1;
    // The group has no Id. It exists so that Total sits one container level below the form.
    auto& group =
        static_cast<forms::TovGroup&>(*orders.AddChild(std::make_unique<forms::TovGroup>()));
    AddField<forms::TovCalcEdit>(group, 4, "Total");  // inside a container
    AddField<forms::TovDateEdit>(orders, 5, "Date1");
    AddField<forms::TovDateEdit>(orders, 6, "Date2");
    AddField<forms::TovEdit>(orders, 7, "Note");
    // No source is set, for tests of a lookup that has nothing to read from.
    AddField<forms::TovLookupComboBox>(orders, 8, "NoSource");
    AddField<forms::TovCounter>(orders, 10, "Number");
    // The grid's Id 3 matches the Items form's id.
    auto grid = std::make_unique<forms::TovGrid>();
    grid->Id = 3;
    orders.AddChild(std::move(grid));

    shop.Items = &AddForm(manager, 3, 2, "Items");
    AddField<forms::TovCalcEdit>(*shop.Items, 9, "Price");
    AddField<forms::TovCalcEdit>(*shop.Items, 11, "Total");  // same name as the parent's field
    return shop;
}

}  // namespace expr::testing
