// Start-up and shutdown of the real program: `serve` fails cleanly on a
// start-up error and stops with status 0 on SIGINT/SIGTERM.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/testing/free_port.h"
#include "db/testing/temp_database.h"

// The parent's environment is passed unchanged to the spawned program.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program running as a child process with its stdout and stderr on pipes.
class TChild {
public:
    // The pipes are close-on-exec so the child does not inherit the read ends; dup2 in the child
    // gives it stdout and stderr without that flag. The strings in all stay alive until
    // posix_spawn has copied argv, with OV_BINARY as argv[0].
    explicit TChild(const std::vector<std::string>& arguments) {
        int out_pipe[2];
        int err_pipe[2];
        if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
        std::vector<std::string> all = {OV_BINARY};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int result = posix_spawn(&pid_, OV_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write ends so that reads see end of file once the child has
        // exited.
        close(out_pipe[1]);
        close(err_pipe[1]);
        out_ = out_pipe[0];
        err_ = err_pipe[0];
        if (result != 0) {
            throw std::runtime_error("cannot start " + std::string(OV_BINARY));
        }
    }
    // A child still running (pid_ above 0) is killed and reaped; Wait sets pid_ to 0, so a child
    // already waited for is not signalled again.
    ~TChild() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }

    // The first line the program writes to stdout; empty when none comes in time.
    std::string FirstOutputLine(std::chrono::milliseconds timeout) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (text.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd descriptor{out_, POLLIN, 0};
            if (left.count() <= 0 || poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) {
                return "";
            }
            char buffer[256];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) {
                return "";
            }
            text.append(buffer, static_cast<size_t>(n));
        }
        return text.substr(0, text.find('\n'));
    }

    // Waits for the exit (killing the program after the timeout) and returns its
    // wait status.
    int Wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                pid_ = 0;
                ADD_FAILURE() << "the program did not end in time";
                return status;
            }
            usleep(10000);
        }
        pid_ = 0;
        return status;
    }

    // Reads until end of file, so it returns once the child has closed its stderr.
    std::string Stderr() const { return ReadAll(err_); }
    pid_t Pid() const { return pid_; }

private:
    static std::string ReadAll(int fd) {
        std::string text;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

    // pid_ 0 means there is no child to kill; -1 marks a descriptor not yet set.
    pid_t pid_ = 0;
    int out_ = -1;
    int err_ = -1;
};

// A fresh site folder with a settings file.
class StartupTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place and creates a unique folder for each test.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ovstartup-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(root_); }
    // Writes the [General] lines as given, each ending in its own newline, then a [Server] section
    // with a free loopback port, replacing any earlier file.
    void WriteSettings(const std::string& general) const {
        std::ofstream(root_ + "/ovwebserv.cfg")
            << "[General]\n"
            << general << "[Server]\nPort=" << db::testing::FreeLoopbackPort() << "\n";
    }
    // Gives "" for a missing file.
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(root_ + "/" + name);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    std::string root_;
};

TEST_F(StartupTest, MissingDatabaseFileEndsWithStatusOneMessageAndLogLine) {
    WriteSettings("Database=" + root_ + "/missing.fdb\n");
    TChild program({"serve", "--root", root_});
    // The program must exit on its own with status 1, naming the missing file on stderr and in the
    // log.
    const int status = program.Wait(30s);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string error = program.Stderr();
    EXPECT_NE(error.find("missing.fdb"), std::string::npos) << error;

    const std::string log = ReadFile("server.log");
    EXPECT_NE(log.find("(EDatabaseError): "), std::string::npos) << log;
    EXPECT_NE(log.find("missing.fdb"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("\r\n"));
    // A first newline at the last position means the log is exactly one line.
    EXPECT_EQ(log.find('\n'), log.size() - 1);  // one line
}

TEST_F(StartupTest, WithoutDatabaseStartsAndStopsCleanlyOnSignal) {
    // Each pass writes fresh settings with a new free port and starts a new child; the first
    // stdout line shows the server is up, after which the cache folder must already exist.
    for (const int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal_number));
        WriteSettings("");
        TChild program({"serve", "--root", root_});
        ASSERT_NE(program.FirstOutputLine(30s), "") << program.Stderr();
        EXPECT_TRUE(fs::is_directory(root_ + "/cache"));
        kill(program.Pid(), signal_number);
        const int status = program.Wait(30s);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // A clean stop writes no log file.
        EXPECT_FALSE(fs::exists(root_ + "/server.log"));
    }
}

TEST_F(StartupTest, ConnectsToTheDatabaseOfTheSettingsAndStopsCleanly) {
    db::testing::TTempDatabase database(R"(
        create table ov_users (id integer not null primary key,
                               users blob sub_type text, roles blob sub_type text);
    )");
    // The test's own connection is closed before the program opens the same file.
    database.Engine().Disconnect();  // the program opens the file itself
    WriteSettings("Database=" + database.Path() + "\n");
    TChild program({"serve", "--root", root_});
    ASSERT_NE(program.FirstOutputLine(30s), "") << program.Stderr();
    kill(program.Pid(), SIGTERM);
    const int status = program.Wait(30s);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << program.Stderr();
    EXPECT_FALSE(fs::exists(root_ + "/server.log")) << ReadFile("server.log");
}

TEST_F(StartupTest, UnreadableProtectedPasswordStopsTheStart) {
    WriteSettings("");
    // The settings command stores the password in protected form; deleting the key file afterwards
    // leaves it unreadable.
    TChild set_password({"settings", "--root", root_, "Password=secret"});
    ASSERT_EQ(WEXITSTATUS(set_password.Wait(30s)), 0);
    fs::remove(root_ + "/ovwebserv.key");

    TChild program({"serve", "--root", root_});
    const int status = program.Wait(30s);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string error = program.Stderr();
    EXPECT_NE(error.find("key file"), std::string::npos) << error;
    // The message names the key file but never the password itself.
    EXPECT_EQ(error.find("secret"), std::string::npos);
}

TEST_F(StartupTest, BadCommandLinesAreRefused) {
    WriteSettings("");
    const std::string settings_before = ReadFile("ovwebserv.cfg");
    // Each command line, from none at all to an unknown setting or a port that is not a number,
    // must end with status 2 and a message on stderr.
    const std::vector<std::string> refused[] = {
        {},
        {"run"},
        {"serve", "--root"},
        {"serve", "--port", "80"},
        {"settings", "--root", root_, "Colour=red"},
        {"settings", "--root", root_, "Port=http"},
    };
    for (const auto& arguments : refused) {
        // The trace shows the last argument, or "(none)" for the empty command line.
        SCOPED_TRACE(arguments.empty() ? "(none)" : arguments.back());
        TChild program(arguments);
        const int status = program.Wait(30s);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_FALSE(program.Stderr().empty());
    }
    // Refused settings commands must leave the settings file unchanged.
    EXPECT_EQ(ReadFile("ovwebserv.cfg"), settings_before);
}

}  // namespace
