#pragma once
// End-to-end helpers: a temporary site folder with settings, templates and a copy of a fixture
// database, and the real ovwebserv serving it on a free loopback port.
//
// Embedded Firebird lets only one process open a database file, so the fixture database is
// built, closed and copied before the server starts; the test never opens it afterwards.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "db/db_engine.h"
#include "db/testing/free_port.h"
#include "db/testing/temp_database.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The site folder: settings naming the copied database, and minimal templates.
class TSite {
public:
    // `fixture_sql` builds the database; empty: no database in the settings.
    explicit TSite(const std::string& fixture_sql, const std::string& server_settings = "")
        : folder_(fs::temp_directory_path() /
                  ("ov_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "img");
        std::string database;
        if (!fixture_sql.empty()) {
            db::testing::TTempDatabase built(fixture_sql);
            built.Engine().Disconnect();
            fs::copy_file(built.Path(), folder_ / "app.fdb");
            database = (folder_ / "app.fdb").string();
        }
        port_ = db::testing::FreeLoopbackPort();
        WriteFile(folder_ / "ovwebserv.cfg", "[General]\nDatabase=" + database +
                                                 "\n[Server]\nPort=" + std::to_string(port_) +
                                                 "\n" + server_settings);
        WriteFile(folder_ / "html" / "login.html", "LOGIN [title] [action] [content]");
        WriteFile(folder_ / "html" / "loginuser.html", "USERS [title] [action] [content]");
        WriteFile(folder_ / "html" / "error.html", "ERROR [title] [content]");
    }
    ~TSite() { fs::remove_all(folder_); }

    const fs::path& Folder() const { return folder_; }
    int Port() const { return port_; }
    std::string Log() const { return ReadFile(folder_ / "server.log"); }

private:
    static inline int counter_ = 0;
    fs::path folder_;
    int port_ = 0;
};

// `ovwebserv serve --root <site>` while the object lives; stopped with SIGTERM.
class TServer {
public:
    explicit TServer(const TSite& site) : site_(site) {
        const std::string root = site.Folder().string();
        const char* argv[] = {OV_BINARY, "serve", "--root", root.c_str(), nullptr};
        const std::string out = (site.Folder() / "stdout.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_APPEND, 0644);
        started_ = posix_spawn(&pid_, OV_BINARY, &actions, nullptr, const_cast<char**>(argv),
                               environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        started_ = started_ && WaitUntilListening();
    }
    ~TServer() { Stop(); }

    bool Started() const { return started_; }
    // Stops the server; its exit code.
    int Stop() {
        if (pid_ <= 0)
            return exit_code_;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exit_code_;
    }

    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", site_.Port());
        client.set_url_encode(false);  // targets go out exactly as the tests write them
        client.set_read_timeout(10, 0);
        return client;
    }

private:
    bool WaitUntilListening() {
        for (int attempt = 0; attempt < 200; ++attempt) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            httplib::Client probe("127.0.0.1", site_.Port());
            probe.set_connection_timeout(0, 100000);
            // The icon without a session: answered (404) and never logged.
            if (probe.Get("/favicon.ico"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    const TSite& site_;
    pid_t pid_ = 0;
    bool started_ = false;
    int exit_code_ = -1;
};

// The value of the Set-Cookie of that name, or nothing.
inline std::optional<std::string> SetCookie(const httplib::Result& answer,
                                            const std::string& name) {
    for (std::size_t i = 0; i < answer->get_header_value_count("Set-Cookie"); ++i) {
        const std::string cookie = answer->get_header_value("Set-Cookie", i);
        if (!cookie.starts_with(name + "="))
            continue;
        return cookie.substr(name.size() + 1, cookie.find(';') - name.size() - 1);
    }
    return std::nullopt;
}

inline httplib::Headers Cookies(const std::string& cookies) {
    return {{"Cookie", cookies}};
}

inline std::string Redirect(const std::string& url) {
    return "<html><head><meta http-equiv=refresh content=\"1;url=" + url +
           "\"></head><body></body></html>";
}

}  // namespace e2e
