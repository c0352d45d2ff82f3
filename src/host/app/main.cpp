// Program entry:
//   ovwebserv serve [--root DIR]                      run the server in the foreground
//   ovwebserv settings [--root DIR] [Key=Value ...]   show or change the settings file
// DIR is the site folder (AppPath); by default the folder of the executable.

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/app/page_routes.h"
#include "host/app/startup.h"
#include "host/main_server.h"
#include "pages/list_page_routes.h"
#include "platform/settings_console.h"
#include "support/folders.h"
#include "support/log.h"
#include "support/settings.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: ovwebserv serve [--root DIR]\n"
    "       ovwebserv settings [--root DIR] [Key=Value ...]\n"
    "DIR is the site folder (settings, html, img, languages, templates, cache, server.log);\n"
    "by default the folder of the program.\n";

struct TCommandLine {
    std::string Command;
    std::string Root;
    std::vector<std::string> Arguments;  // the settings' Key=Value items
};

std::string ExecutableFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return "./";
    }
    const std::string path(buffer, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

std::optional<TCommandLine> ParseCommandLine(int argc, char** argv) {
    if (argc < 2) {
        return std::nullopt;
    }
    TCommandLine line{argv[1], ExecutableFolder(), {}};
    if (line.Command != "serve" && line.Command != "settings") {
        return std::nullopt;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--root" && i + 1 < argc) {
            line.Root = argv[++i];
        } else if (argument.starts_with("--root=")) {
            line.Root = argument.substr(7);
        } else if (line.Command == "settings" && !argument.starts_with("--")) {
            line.Arguments.push_back(argument);
        } else {
            return std::nullopt;
        }
    }
    if (line.Root.empty()) {
        return std::nullopt;
    }
    return line;
}

// SIGINT and SIGTERM are the "Exit" of the program. They are blocked in every thread (the
// mask is inherited, so this runs before any thread starts) and taken by sigwait in main,
// which then shuts down in order instead of dying inside a request.
class TStopSignals {
public:
    TStopSignals() {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    }
    void Wait() const {
        int signal_number = 0;
        while (sigwait(&signals_, &signal_number) != 0) {
        }
    }

private:
    sigset_t signals_{};
};

void ReportStartupError(const std::exception& error) {
    std::cerr << "ovwebserv: " << error.what() << std::endl;
    support::LogError(error);
}

int Serve(const TStopSignals& stop_signals) {
    std::unique_ptr<app::TProcessObjects> objects;
    try {
        objects = app::TProcessObjects::Start();
    } catch (const std::exception& error) {
        ReportStartupError(error);
        return 1;
    }

    const support::TAppSettings& settings = support::AppSettings();
    auto server = std::make_unique<host::TMainServer>(objects->Engine(), objects->MainUsers());
    server->Password = settings.Password;
    server->SessionTime = settings.SessionTime;
    // Page handlers of the page subsystems are registered here: server->Routes().Add(...).
    // --- record pages: list, edit, new, post, del ---
    pages::RegisterRecordPages(server->Routes(), objects->Engine());
    // --- end of record pages ---
    // --- image and file pages, filter and sort pages ---
    app::RegisterFileAndFilterPages(server->Routes(), objects->Engine());
    app::ApplyUploadLimit(settings.MaxUploadSize);
    if (!server->Listen("0.0.0.0", settings.Port)) {
        return 1;
    }
    std::thread runner([&server] { server->Run(); });
    std::cout << "ovwebserv: serving " << support::AppPath() << " on port " << server->Port()
              << std::endl;
    stop_signals.Wait();
    server->Stop();
    runner.join();
    server.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const TStopSignals stop_signals;
    const std::optional<TCommandLine> command_line = ParseCommandLine(argc, argv);
    if (!command_line) {
        std::cerr << kUsage;
        return kUsageError;
    }
    support::SetAppPath(command_line->Root);
    if (command_line->Command == "settings") {
        return platform::RunSettingsConsole(command_line->Arguments, std::cin, std::cout,
                                            std::cerr);
    }
    return Serve(stop_signals);
}
