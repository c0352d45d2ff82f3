/*
 * Creates the temporary folder and database for a test and removes both again, also when the
 * constructor fails partway.
 */
#include "db/testing/temp_database.h"

#include <unistd.h>

#include <atomic>
#include <random>
#include <system_error>

namespace db::testing {

namespace {

// The folder name combines the process id, a process-wide counter and a random number.
// create_directory returns false for an existing folder, so a clash just tries another name, up to
// 100 times.
std::filesystem::path MakeTempFolder() {
    static std::atomic<int> counter{0};
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "ovdb-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + "-" +
                                 std::to_string(random() % 100000);
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error))
            return base / name;
    }
    throw EDatabaseError("Cannot create a temporary folder in " + base.string());
}

}  // namespace

TTempDatabase::TTempDatabase(const std::string& fixture_sql)
    : folder_(MakeTempFolder()), path_((folder_ / "test.fdb").string()) {
    try {
        engine_.SetDatabase(path_);
        engine_.CreateDatabase();
        if (!fixture_sql.empty())
            engine_.Execute(fixture_sql);
    } catch (...) {
        engine_.Disconnect();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw;
    }
}

TTempDatabase::~TTempDatabase() {
    engine_.Disconnect();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace db::testing
