#pragma once
// TProcessObjects: the process-wide objects of `ovwebserv serve`, made by the start-up
// sequence and freed in the reverse order. Settings and translations live in support's
// process-wide state; this object owns the database engine and the users loaded at start.
// The HTTP server borrows the engine and the users, so it must be stopped and destroyed
// before this object.

#include <memory>
#include <string>

namespace db {
class TDBEngine;
}
namespace users {
class TovUserManager;
}

namespace app {

class TProcessObjects {
public:
    // Runs the start-up sequence for the site folder AppPath (set it first):
    // 1. load the settings (a protected password that cannot be read is an error) and install
    //    their locale; 2. load the translation of the settings' language; 3. create the cache
    //    folder when it is missing; 4. create the engine and the user list; 5. when the
    //    settings name a database: connect with the settings' login and load the users.
    // Throws the first error; what was made so far is freed.
    static std::unique_ptr<TProcessObjects> Start();
    TProcessObjects();   // an engine not connected and no users
    ~TProcessObjects();  // the users first, then the engine (which rolls back and detaches)
    TProcessObjects(const TProcessObjects&) = delete;
    TProcessObjects& operator=(const TProcessObjects&) = delete;

    db::TDBEngine& Engine() { return *engine_; }
    const users::TovUserManager& MainUsers() const { return *main_users_; }

private:
    std::unique_ptr<db::TDBEngine> engine_;
    std::unique_ptr<users::TovUserManager> main_users_;
};

// Creates AppPath + "cache/" when it does not exist (one level: the site folder exists).
void EnsureCacheFolder();

// Removes the upload spool files that a run ended by a crash left in the cache folder (a
// running server removes each at the end of its request).
void RemoveStaleSpoolFiles();

}  // namespace app
