#include "host/http_listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "db/db_engine.h"
#include "host/main_server.h"
#include "support/folders.h"
#include "users/user_manager.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A raw connection that sends only the start of a request and then keeps silent.
class THalfRequest {
public:
    explicit THalfRequest(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const std::string start = "GET /img/a.css HTTP/1.1\r\nHost: x\r\n";
        connected_ = connected_ && ::send(socket_, start.data(), start.size(), 0) > 0;
    }
    ~THalfRequest() { ::close(socket_); }
    bool Connected() const { return connected_; }

private:
    int socket_;
    bool connected_ = false;
};

// A server with no database (as with an empty database path), serving a site folder.
class ListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        site_ = fs::temp_directory_path() / ("host_listener_" + std::to_string(::getpid()));
        fs::create_directories(site_ / "img");
        fs::create_directories(site_ / "html");
        std::ofstream(site_ / "img" / "a.css") << "body{}";
        std::ofstream(site_ / "img" / "data.bin") << "bytes";
        std::ofstream(site_ / "html" / "login.html") << "[title]|[action]|[content]";
        support::SetAppPath(site_.string());
        server_ = std::make_unique<TMainServer>(engine_, users_);
        ASSERT_TRUE(server_->Listen("127.0.0.1", 0));
        runner_ = std::thread([this] { server_->Run(); });
    }
    void TearDown() override {
        server_->Stop();
        runner_.join();
        server_.reset();
        fs::remove_all(site_);
    }

    fs::path site_;
    db::TDBEngine engine_;
    users::TovUserManager users_;
    std::unique_ptr<TMainServer> server_;
    std::thread runner_;
};

TEST_F(ListenerTest, HalfSentRequestsDoNotHoldUpOtherClients) {
    // As many silent connections as four browsers keep open.
    std::vector<std::unique_ptr<THalfRequest>> stalled;
    for (int i = 0; i < 24; ++i) {
        stalled.push_back(std::make_unique<THalfRequest>(server_->Port()));
        ASSERT_TRUE(stalled.back()->Connected());
    }
    httplib::Client client("127.0.0.1", server_->Port());
    // Well below the server's read timeout: a server that read one request at a time, or a
    // few at a time, would still be waiting for the stalled clients.
    client.set_read_timeout(2, 0);
    const auto answer = client.Get("/img/a.css");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "body{}");
    EXPECT_EQ(answer->get_header_value("Content-Type"), "text/css");
}

TEST_F(ListenerTest, AFileOfNoKnownTypeGoesOutAsPlainBytes) {
    httplib::Client client("127.0.0.1", server_->Port());
    const auto answer = client.Get("/img/data.bin");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "bytes");
    // Not "text/plain", which the library would add for a missing type.
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/octet-stream");
}

TEST_F(ListenerTest, WithoutADatabaseTheLoginPageAsksForThePassword) {
    httplib::Client client("127.0.0.1", server_->Port());
    const auto answer = client.Get("/?fm=1&pg=1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->body.starts_with("Login|?login|Password<br>"));
    EXPECT_EQ(answer->get_header_value("Set-Cookie"),
              "ovreturn=/?fm=1&pg=1; Max-Age=600; HttpOnly; SameSite=Lax; Path=/");
    // The password is right, but the new session cannot read its forms: logged, 500.
    const auto login = client.Post("/?login", "pwd=", "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 500);
    EXPECT_EQ(server_->Sessions.Count(), 0u);
}

TEST_F(ListenerTest, APortInUseIsReported) {
    TMainServer second(engine_, users_);
    EXPECT_FALSE(second.Listen("127.0.0.1", server_->Port()));
}

// A bare listener with a small upload limit whose serve function notes what each request
// carried, reading the spool files while the request is served.
class UploadListenerTest : public ::testing::Test {
protected:
    static constexpr uint64_t kLimit = 16;

    void SetUp() override {
        site_ = fs::temp_directory_path() / ("host_upload_" + std::to_string(::getpid()));
        fs::create_directories(site_ / "html");
        std::ofstream(site_ / "html" / "error.html") << "ERROR [title] [content]";
        support::SetAppPath(site_.string());
        SetMaxUploadBytes(kLimit);
        listener_ = std::make_unique<THttpListener>([this](const TRequest& request) {
            const std::lock_guard lock(mutex_);
            ++served_;
            fields_ = request.ContentFields;
            files_.clear();
            for (const TUploadedFile& file : request.Files) {
                std::ifstream spool(file.SpoolPath, std::ios::binary);
                const std::string content((std::istreambuf_iterator<char>(spool)), {});
                files_.push_back(
                    {file.FieldName + "|" + file.FileName + "|" + content, file.SpoolPath});
            }
            TAnswer answer;
            answer.Body = "served";
            return answer;
        });
        SetMaxUploadBytes(kDefaultMaxUploadBytes);  // the listener took its limit when made
        ASSERT_TRUE(listener_->Bind("127.0.0.1", 0));
        runner_ = std::thread([this] { listener_->Run(); });
    }
    void TearDown() override {
        listener_->Stop();
        runner_.join();
        fs::remove_all(site_);
    }
    httplib::Client Client() const { return httplib::Client("127.0.0.1", listener_->Port()); }
    // Spool files left in the cache folder.
    int SpoolFiles() const {
        if (!fs::exists(site_ / "cache"))
            return 0;
        return static_cast<int>(std::distance(fs::directory_iterator(site_ / "cache"), {}));
    }

    fs::path site_;
    std::unique_ptr<THttpListener> listener_;
    std::thread runner_;
    std::mutex mutex_;
    int served_ = 0;
    TFields fields_;
    std::vector<std::pair<std::string, std::string>> files_;  // what arrived, spool path
};

TEST_F(UploadListenerTest, FilesReachTheHandlerOnDiskAndGoWithTheAnswer) {
    const httplib::MultipartFormDataItems items = {
        {"note", "some text", "", ""},
        {"file", std::string("0123456789abcde\0", 16), "C:\\docs\\a.bin",
         "application/octet-stream"},                   // exactly the limit, with a zero byte
        {"other", "", "", "application/octet-stream"},  // a file input left empty
    };
    const auto answer = Client().Post("/?fm=1&pg=1&rec=2&flup=3", items);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "served");
    const std::lock_guard lock(mutex_);
    EXPECT_EQ(fields_, (TFields{{"note", "some text"}}));
    ASSERT_EQ(files_.size(), 1u);
    EXPECT_EQ(files_[0].first, "file|C:\\docs\\a.bin|" + std::string("0123456789abcde\0", 16));
    EXPECT_TRUE(files_[0].second.starts_with((site_ / "cache" / ".upload-").string()));
    EXPECT_FALSE(fs::exists(files_[0].second));
    EXPECT_EQ(SpoolFiles(), 0);
}

TEST_F(UploadListenerTest, AnUploadOverTheLimitIsRefusedWithAPageAndStoresNothing) {
    const std::string too_large(kLimit + 1, 'x');
    // A multipart body within the payload limit but with a file one byte over the limit, and
    // a body whose announced length alone is over the payload limit.
    const auto part = Client().Post(
        "/?flup=3", httplib::MultipartFormDataItems{{"file", too_large, "a.bin", "text/plain"}});
    const auto whole = Client().Post("/?post", std::string(2 * 1024 * 1024, 'x'),
                                     "application/x-www-form-urlencoded");
    for (const auto* answer : {&part, &whole}) {
        ASSERT_TRUE(*answer);
        EXPECT_EQ((*answer)->status, 413);
        EXPECT_EQ((*answer)->body,
                  "ERROR Error The file is larger than the upload limit of 16 bytes.\r\n");
    }
    const std::lock_guard lock(mutex_);
    EXPECT_EQ(served_, 0);
    EXPECT_EQ(SpoolFiles(), 0);
}

TEST_F(UploadListenerTest, FormPostsStillArriveAsFields) {
    const auto answer = Client().Post("/?post", "a=1&b=x+y&c", "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "served");
    const std::lock_guard lock(mutex_);
    EXPECT_EQ(fields_, (TFields{{"a", "1"}, {"b", "x y"}, {"c", ""}}));
}

TEST(ParseCookieHeader, SplitsPairsAndTrimsBlanks) {
    const TFields expected = {{"id", "abc"}, {"ovreturn", "/?fm=1"}, {"empty", ""}};
    EXPECT_EQ(ParseCookieHeader("id=abc;  ovreturn=/?fm=1 ;empty=; junk"), expected);
}

}  // namespace
}  // namespace host
