#pragma once
// TTempDatabase: a throw-away embedded database for integration tests.
//
// The constructor creates a fresh folder under the system temp folder, creates "test.fdb" in it
// (page size 16384, default character set UTF8, dialect 3), runs the fixture script through
// TDBEngine::Execute (statements separated by ";", committed), and leaves Engine() connected to
// it. The destructor disconnects and removes the folder with everything in it.
//
//   db::testing::TTempDatabase database(R"(
//       create table t1 (id integer not null primary key, f1 varchar(100));
//       create generator gen_t1;
//       insert into t1 (id, f1) values (1, 'first');
//   )");
//   db::TDBEngine& engine = database.Engine();
//   auto rows = engine.OpenQuery("select f1 from t1");
//
// The fixture may create tables and fill them in one script: each DDL statement is committed
// before the next statement runs. Errors in the fixture throw db::EDatabaseError.

#include <filesystem>
#include <string>

#include "db/db_engine.h"

namespace db::testing {

class TTempDatabase {
public:
    explicit TTempDatabase(const std::string& fixture_sql = "");
    ~TTempDatabase();
    TTempDatabase(const TTempDatabase&) = delete;
    TTempDatabase& operator=(const TTempDatabase&) = delete;

    // Absolute path of the database file.
    const std::string& Path() const { return path_; }
    // The folder holding it (also free for other test files; removed at the end).
    const std::filesystem::path& Folder() const { return folder_; }
    // An engine connected to the database.
    TDBEngine& Engine() { return engine_; }

private:
    std::filesystem::path folder_;
    std::string path_;
    TDBEngine engine_;
};

}  // namespace db::testing
