/*
 * Creates the demo database in one pass. The system tables are created first. Then, for each form
 * from DemoForms in turn, the code runs the form's schema script, stores its definition text in
 * ov_forms, fills its sample rows and commits. The single ov_users row with the users and roles
 * documents comes last, with its own commit.
 */
#include "demo_app.h"

namespace demo {

// Three system tables, created once, before any form table. ov_forms is keyed by the same id that
// each TDemoForm carries.
const char* const kSystemTables = R"(
    -- One definition text per form; a form's identity is the Id inside its text.
    create table ov_forms (
        id integer not null primary key,
        form blob sub_type text
    );
    -- One report definition (XML) per row.
    create table ov_reports (
        id integer not null primary key,
        data blob sub_type text
    );
    -- Only the first row is read: the users document and the roles document (XML). With no
    -- row, nobody is a user and the server password opens every page.
    create table ov_users (
        id integer not null primary key,
        users blob sub_type text,
        roles blob sub_type text
    );
)";

std::vector<TDemoForm> DemoForms() {
    return {CustomersForm(), ProductsForm(), OrdersForm(), OrderLinesForm()};
}

void BuildDemo(db::TDBEngine& engine, const TSampleContext& context) {
    engine.Execute(kSystemTables);
    // Forms are built in DemoForms order, so a form's schema and rows already exist when a later
    // form is built.
    for (const TDemoForm& form : DemoForms()) {
        engine.Execute(form.Schema);
        engine.ExecuteStatement("insert into ov_forms (id, form) values (?, ?)",
                                {db::TValue(form.Id), db::TValue(form.Definition)});
        if (form.FillSample)
            form.FillSample(engine, context);
        engine.Commit();
    }
    // The fixed id 1 makes this the first row, which is the only one the header says is read.
    engine.ExecuteStatement("insert into ov_users (id, users, roles) values (1, ?, ?)",
                            {db::TValue(UsersXml()), db::TValue(RolesXml())});
    engine.Commit();
}

}  // namespace demo
