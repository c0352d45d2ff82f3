/*
 * Integration tests on temporary databases. A request scope must roll back a failed request's
 * writes and report a failed commit. SetDatabase must resolve local paths against the program's
 * folder and leave remote ones untouched.
 */
#include "db/request_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "db/db_engine.h"
#include "db/testing/temp_database.h"
#include "support/folders.h"

namespace db {
namespace {

using testing::TTempDatabase;

// Reads the row count of t1 through the given engine, which may be the tested engine or a separate
// connection.
int64_t CountRows(TDBEngine& engine) {
    auto query = engine.OpenQuery("select count(*) from t1");
    engine.Rollback();
    return query->Fields(0).AsInteger();
}

// The throw unwinds through the scope's destructor, which has to roll back the insert because
// Succeeded was never called.
void FailingRequest(TDBEngine& engine) {
    TRequestScope scope(engine);
    engine.ExecuteStatement("insert into t1 (id) values (1)");
    throw std::runtime_error("handler failed after writing");
}

TEST(RequestScope, FailedRequestsWritesAreNeverCommittedByALaterRequest) {
    TTempDatabase database("create table t1 (id integer not null primary key);");
    TDBEngine& engine = database.Engine();
    EXPECT_THROW(FailingRequest(engine), std::runtime_error);
    EXPECT_FALSE(engine.InTransaction());
    {
        TRequestScope later(engine);  // a read-only request of another session
        EXPECT_EQ(engine.OpenQuery("select count(*) from t1")->Fields(0).AsInteger(), 0);
        later.Succeeded();
    }
    // A second connection sees only committed rows, so a count of zero shows that the later
    // successful request did not commit the failed insert.
    TDBEngine observer;
    observer.SetDatabase(database.Path());
    observer.Connect();
    EXPECT_EQ(CountRows(observer), 0);
}

TEST(RequestScope, CommitsASucceededRequestAndReportsAFailedCommit) {
    TTempDatabase database("create table t1 (id integer not null primary key);");
    TDBEngine& engine = database.Engine();
    {
        TRequestScope scope(engine);
        engine.ExecuteStatement("insert into t1 (id) values (1)");
        scope.Succeeded();
    }
    EXPECT_FALSE(engine.InTransaction());
    EXPECT_EQ(CountRows(engine), 1);

    TRequestScope scope(engine);
    // The statement runs, but the commit inside Finish fails with a "too big" error, which Finish
    // returns instead of throwing.
    engine.ExecuteStatement("create table wide (a varchar(8191), b varchar(8191))");
    scope.Succeeded();
    const auto error = scope.Finish();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("too big"), std::string::npos) << *error;
    EXPECT_EQ(scope.Finish(), error);  // finishing twice does nothing more
    EXPECT_FALSE(engine.InTransaction());
}

TEST(DBEngineSetDatabase, CompletesLocalPathsAndKeepsRemoteOnes) {
    // The app path is restored at the end. Only EXPECT checks come in between, so a failing case
    // still reaches the restore.
    const std::string saved_app_path = support::AppPath();
    support::SetAppPath("/opt/site/");
    struct TCase {
        bool Remote;
        std::string Path;
        std::string Expected;
    };
    const TCase cases[] = {
        {false, "data\\app.fdb", "/opt/site/data/app.fdb"},
        {false, "app.fdb", "/opt/site/app.fdb"},
        {false, "/var/db/app.fdb", "/var/db/app.fdb"},
        {true, "dbhost:C:\\db\\app.fdb", "dbhost:C:\\db\\app.fdb"},
        {true, "data\\app.fdb", "data\\app.fdb"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Path);
        TDBEngine engine;
        engine.RemoteDB = test.Remote;
        engine.SetDatabase(test.Path);
        EXPECT_EQ(engine.DatabasePath, test.Path);
        EXPECT_EQ(engine.DatabaseName(), test.Expected);
    }
    support::SetAppPath(saved_app_path);
}

// A relative name written with backslashes must reach the file created in the site folder's data
// subfolder.
TEST(DBEngineSetDatabase, OpensARelativeFileInTheDataFolderBesideTheProgram) {
    TTempDatabase site;
    std::filesystem::create_directory(site.Folder() / "data");
    {
        // The creator lives in its own block so that it is destroyed before the tested engine
        // connects.
        TDBEngine creator;
        creator.SetDatabase((site.Folder() / "data" / "app.fdb").string());
        creator.CreateDatabase();
        creator.Execute("create table t1 (id integer); insert into t1 values (7);");
    }
    const std::string saved_app_path = support::AppPath();
    support::SetAppPath(site.Folder().string());
    TDBEngine engine;
    engine.SetDatabase("data\\app.fdb");
    engine.Connect();
    // The app path is restored only after Connect has run with the site folder as the program
    // path.
    support::SetAppPath(saved_app_path);
    EXPECT_EQ(engine.OpenQuery("select id from t1")->Fields(0).AsInteger(), 7);
    EXPECT_THROW(engine.CreateDatabase(), EDatabaseError);  // never overwrites a file
}

}  // namespace
}  // namespace db
