/*
 * Builds and tears down the process-wide engine and user list. Before they are made, Start loads
 * the settings, applies their locale and translation, creates the cache folder and removes
 * leftover spool files. Only then does it create the objects, and when a database is named it
 * connects and loads the users. Any step can throw to the caller.
 */
#include "host/app/startup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "db/db_engine.h"
#include "host/request.h"
#include "support/file_utils.h"
#include "support/folders.h"
#include "support/locale.h"
#include "support/settings.h"
#include "support/translation.h"
#include "users/user_manager.h"

namespace app {

TProcessObjects::TProcessObjects()
    : engine_(std::make_unique<db::TDBEngine>()),
      main_users_(std::make_unique<users::TovUserManager>()) {}

// The explicit resets free the users before the engine, whatever order the members are declared
// in.
TProcessObjects::~TProcessObjects() {
    main_users_.reset();
    engine_.reset();
}

void EnsureCacheFolder() {
    const std::string cache = support::CachePath();
    if (support::DirectoryExists(cache)) {
        return;
    }
    // EEXIST is accepted because the folder may appear between the check and mkdir; only one level
    // is created.
    if (mkdir(cache.c_str(), 0755) != 0 && errno != EEXIST) {
        throw support::EFileError("Cannot create the cache folder \"" + cache +
                                  "\": " + std::strerror(errno));
    }
}

void RemoveStaleSpoolFiles() {
    std::error_code error;
    // With the error_code form, a missing or unreadable cache folder yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(support::CachePath(), error)) {
        if (entry.path().filename().string().starts_with(host::kSpoolPrefix)) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

std::unique_ptr<TProcessObjects> TProcessObjects::Start() {
    support::TAppSettings& settings = support::AppSettings();
    settings.Load();
    support::SetCurrentLocale(settings.Locale);
    support::LoadTranslation(settings.Language);
    EnsureCacheFolder();
    RemoveStaleSpoolFiles();

    auto objects = std::make_unique<TProcessObjects>();
    if (settings.Database.empty()) {
        return objects;  // no database: no connection, no users
    }
    db::TDBEngine& engine = objects->Engine();
    engine.UserName = settings.DBUser;
    engine.Password = settings.DBPassword;
    engine.RemoteDB = settings.RemoteDB;
    engine.SetDatabase(settings.Database);
    engine.Connect();
    // The users are loaded through the connected engine, so this must follow Connect.
    objects->main_users_->Load(engine);
    return objects;
}

}  // namespace app
