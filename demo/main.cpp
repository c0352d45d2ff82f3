// ovdemo <path.fdb>: writes the demo database into a new file.

#include <ctime>
#include <filesystem>
#include <iostream>

#include "db/db_engine.h"
#include "demo_app.h"

namespace {

// Today's local date for the sample data; tm_year counts from 1900 and tm_mon from 0, hence the
// adjustments.
db::TDateParts Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

// Exits with 2 on wrong usage, 1 when the file exists or building fails, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ovdemo <path.fdb>\n";
        return 2;
    }
    const std::filesystem::path path = std::filesystem::absolute(argv[1]);
    // An existing file is left untouched, so the demo never writes into another database.
    if (std::filesystem::exists(path)) {
        std::cerr << "ovdemo: " << path.string() << " already exists; not overwritten\n";
        return 1;
    }
    // Set only once the file exists, so a failure before that point removes nothing.
    bool created = false;
    try {
        db::TDBEngine engine;
        engine.SetDatabase(path.string());
        engine.CreateDatabase();
        created = true;
        demo::BuildDemo(engine, {Today()});
        // Disconnects before the success message, so the file is complete by the time the path is
        // printed.
        engine.Disconnect();
    } catch (const std::exception& error) {
        std::cerr << "ovdemo: " << error.what() << "\n";
        std::error_code ignored;
        if (created)  // a half-built demo is of no use; a file we did not make stays
            std::filesystem::remove(path, ignored);
        return 1;
    }
    std::cout << "Demo database written to " << path.string() << "\nUsers:\n";
    for (const demo::TDemoUser& user : demo::DemoUsers()) {
        std::cout << "  " << user.Name << " / " << user.Password << "  ("
                  << (user.Role.empty() ? "no role: every right" : "role " + user.Role) << ")\n";
    }
    return 0;
}
