#pragma once
// The demo application: the system tables every application has, and its forms with their
// record tables and sample records. Each form lives in its own file as a definition text, a
// schema script and a filler of sample rows, so the demo can grow form by form.

#include <string>
#include <vector>

#include "db/db_engine.h"

namespace demo {

struct TDemoForm {
    int Id = 0;
    std::string Definition;  // the stored definition text (object ... end)
    std::string Schema;      // its record table and generators
    void (*FillSample)(db::TDBEngine& engine) = nullptr;
};

// The system tables ov_forms, ov_reports and ov_users.
extern const char* const kSystemTables;

TDemoForm ContactsForm();

// Creates everything in a freshly created, connected database and commits.
void BuildDemo(db::TDBEngine& engine);

}  // namespace demo
