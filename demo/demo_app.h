#pragma once
// The demo application: a small trading business with customers, products, orders and their
// order lines, plus users and roles that show what rights do. Each form lives in its own file
// as a definition text, a schema script and a filler of sample rows.
//
// Field ids are unique across the whole application (customers 1-19, products 21-39, orders
// 41-59, order lines 61-79), as the designer keeps them: counter generators are named after
// the field id alone ("gen_f41"), so two forms must never share one.

#include <string>
#include <vector>

#include "db/date_time.h"
#include "db/db_engine.h"

namespace demo {

// What the sample rows are made relative to: order dates run up to `Today`.
struct TSampleContext {
    db::TDateParts Today;
};

struct TDemoForm {
    int Id = 0;
    std::string Definition;  // the stored definition text (object ... end)
    std::string Schema;      // its record table and generators
    void (*FillSample)(db::TDBEngine& engine, const TSampleContext& context) = nullptr;
};

// Form ids.
constexpr int kCustomersFormId = 1;
constexpr int kProductsFormId = 2;
constexpr int kOrdersFormId = 3;
constexpr int kOrderLinesFormId = 4;

// How many sample records each table gets: enough for several list pages.
constexpr int kCustomerCount = 120;
constexpr int kProductCount = 60;
constexpr int kOrderCount = 300;

// The system tables ov_forms, ov_reports and ov_users.
extern const char* const kSystemTables;

TDemoForm CustomersForm();
TDemoForm ProductsForm();
TDemoForm OrdersForm();
TDemoForm OrderLinesForm();
// All forms in the order they are built (sources of lookups before the forms that use them).
std::vector<TDemoForm> DemoForms();

// A demo login: the name, its password in clear (for the README) and its role.
struct TDemoUser {
    std::string Name;
    std::string Password;
    std::string Role;  // empty: no role, every right
};
const std::vector<TDemoUser>& DemoUsers();
// The users document (passwords as MD5 digests) and the roles document of ov_users.
std::string UsersXml();
std::string RolesXml();

// Creates everything in a freshly created, connected database and commits.
void BuildDemo(db::TDBEngine& engine, const TSampleContext& context);

}  // namespace demo
