#include "host/http_listener.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "host/html.h"
#include "host/http_text.h"
#include "host/page_frame.h"
#include "host/query.h"
#include "support/folders.h"
#include "support/log.h"
#include "support/strconsts.h"

namespace host {
namespace {

// Any path, including decoded ones that hold line breaks.
constexpr const char* kAnyPath = R"([\s\S]*)";

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

TFields FormFields(std::string_view body) {
    TFields fields;
    for (TQueryItem& item : SplitQuery(body)) {
        if (item.Name.empty() && item.Item.empty())
            continue;
        if (item.Name.empty() && item.Item.find('=') == std::string::npos) {
            fields.emplace_back(std::move(item.Item), std::string());
            continue;
        }
        fields.emplace_back(std::move(item.Name), std::move(item.Value));
    }
    return fields;
}

// The method, target and cookies of a request; the body is read separately.
TRequest RequestHead(const httplib::Request& source) {
    TRequest request;
    request.Method = source.method;
    request.Target = source.target;
    request.CrossSite = source.get_header_value("Sec-Fetch-Site") == "cross-site";
    for (std::size_t index = 0; index < source.get_header_value_count("Cookie"); ++index) {
        for (auto& cookie : ParseCookieHeader(source.get_header_value("Cookie", index))) {
            request.Cookies.push_back(std::move(cookie));
        }
    }
    return request;
}

// A file whose type the server does not name goes out as plain bytes; with no type at all the
// library would call it "text/plain".
void SendFile(const std::string& path, std::string content_type, httplib::Response& target) {
    if (content_type.empty())
        content_type = "application/octet-stream";
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
    file->seekg(0, std::ios::end);
    const std::streamoff size = file->tellg();
    file->seekg(0, std::ios::beg);
    if (!*file || size < 0) {
        target.status = 404;
        return;
    }
    target.set_content_provider(
        static_cast<std::size_t>(size), content_type,
        [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            char buffer[64 * 1024];
            file->clear();
            file->seekg(static_cast<std::streamoff>(offset));
            const std::size_t wanted = std::min(length, sizeof buffer);
            file->read(buffer, static_cast<std::streamsize>(wanted));
            const std::streamsize got = file->gcount();
            if (got <= 0)
                return false;
            return sink.write(buffer, static_cast<std::size_t>(got));
        });
}

void ToResponse(const TAnswer& answer, httplib::Response& target) {
    target.status = answer.Status;
    for (const std::string& cookie : answer.SetCookies)
        target.set_header("Set-Cookie", cookie);
    if (!answer.FilePath.empty()) {
        SendFile(answer.FilePath, answer.ContentType, target);
        return;
    }
    target.body = answer.Body;
    if (!answer.ContentType.empty())
        target.set_header("Content-Type", answer.ContentType);
}

// Room for the form fields and part headers that come with the largest file.
constexpr uint64_t kBodyAllowance = 1024 * 1024;

// A connection holds a worker while it waits for its next request (up to the keep-alive
// timeout), and a browser keeps up to six of them open. With the library's default of eight
// workers two idle browsers would hold up every other user for seconds.
constexpr size_t kConnectionWorkers = 64;
// The library listens with a backlog of 5, which drops the connections of a burst (a browser
// opens six at once) and leaves their clients to retry a second later.
constexpr int kListenBacklog = 128;

// "50 MB" for whole mebibytes, otherwise the bytes.
std::string LimitText(uint64_t bytes) {
    constexpr uint64_t kMebibyte = 1024 * 1024;
    if (bytes >= kMebibyte && bytes % kMebibyte == 0)
        return std::to_string(bytes / kMebibyte) + " MB";
    return std::to_string(bytes) + " bytes";
}

// The page of a body over the limit; it is sent before the request reaches a session.
void RefuseTooLarge(uint64_t max_file_bytes, httplib::Response& response) {
    std::string message = support::Tr(support::rs::uploadtoolarge);
    const std::size_t at = message.find("%s");
    if (at != std::string::npos)
        message.replace(at, 2, LimitText(max_file_bytes));
    std::string page;
    try {
        page = ErrorPage(support::Tr(support::rs::error), HtmlEscape(message));
    } catch (const std::exception&) {
        page = HtmlEscape(message);  // no error template: the message alone still says why
    }
    response.status = 413;
    response.set_header("Connection", "close");
    response.set_content(page, "text/html; charset=utf-8");
}

// Reads the body of a POST through the library's content reader: multipart parts into
// `body` as they arrive, any other body whole (a form post; the payload limit bounds it).
bool ReadBody(const httplib::Request& source, const httplib::ContentReader& reader,
              TRequestBody& body) {
    bool read = false;
    if (source.is_multipart_form_data()) {
        read = reader(
            [&body](const httplib::MultipartFormData& part) {
                return body.StartPart(part.name, part.filename, part.content_type);
            },
            [&body](const char* data, std::size_t length) {
                return body.Append(std::string_view(data, length));
            });
    } else {
        read = reader([&body](const char* data, std::size_t length) {
            return body.Append(std::string_view(data, length));
        });
    }
    return body.Finish() && read;
}

void ServePost(const THttpListener::TServe& serve, uint64_t max_file_bytes,
               const httplib::Request& source, httplib::Response& response,
               const httplib::ContentReader& reader) {
    // Declared first, so that its spool files go only after the answer has been built.
    TRequestBody body(max_file_bytes, max_file_bytes + kBodyAllowance, support::CachePath());
    const bool read = ReadBody(source, reader, body);
    // A body whose announced length is over the payload limit the library skips unread
    // into memory and marks 413.
    if (body.State() == TRequestBody::TState::TooLarge || response.status == 413) {
        RefuseTooLarge(max_file_bytes, response);
        return;
    }
    if (body.State() == TRequestBody::TState::Failed)
        support::LogError("EFileError", body.Error());
    if (!read) {
        response.status = body.State() == TRequestBody::TState::Failed ? 500 : 400;
        response.set_content(ServerErrorPage(), "text/html; charset=utf-8");
        return;
    }
    TRequest request = RequestHead(source);
    body.MoveInto(request);
    const std::string type = source.get_header_value("Content-Type");
    if (!source.is_multipart_form_data() && type.starts_with("application/x-www-form-urlencoded")) {
        request.ContentFields = FormFields(body.PlainBody());
    }
    ToResponse(serve(request), response);
}

}  // namespace

struct THttpListener::TImpl {
    httplib::Server Server;
    // A stop may come (from a signal thread) before the accept loop runs; these two flags
    // make sure it is never lost.
    std::atomic<bool> StopRequested = false;
    std::atomic<bool> Running = false;
    int ListenSocket = -1;  // the socket the library made for Bind
};

THttpListener::THttpListener(TServe serve) : impl_(std::make_unique<TImpl>()) {
    httplib::Server& server = impl_->Server;
    // Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, which would let a
    // second server bind a port that is already taken instead of reporting it.
    server.set_socket_options([impl = impl_.get()](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        impl->ListenSocket = socket;
    });
    // Answers go out in several small writes; without TCP_NODELAY a keep-alive client waits
    // about 40 ms on each for the delayed acknowledgement.
    server.set_tcp_nodelay(true);
    server.new_task_queue = [] { return new httplib::ThreadPool(kConnectionWorkers); };
    const uint64_t max_file_bytes = MaxUploadBytes();
    server.set_payload_max_length(max_file_bytes + kBodyAllowance);
    server.Get(kAnyPath, [serve](const httplib::Request& request, httplib::Response& response) {
        ToResponse(serve(RequestHead(request)), response);
    });
    server.Post(kAnyPath, [serve = std::move(serve), max_file_bytes](
                              const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
        ServePost(serve, max_file_bytes, request, response, reader);
    });
}

THttpListener::~THttpListener() = default;

bool THttpListener::Bind(const std::string& address, int port) {
    if (port == 0) {
        port_ = impl_->Server.bind_to_any_port(address);
    } else if (impl_->Server.bind_to_port(address, port)) {
        port_ = port;
    } else {
        return false;
    }
    if (port_ <= 0)
        return false;
    // Listening again on a listening socket only sets its backlog anew.
    ::listen(impl_->ListenSocket, kListenBacklog);
    return true;
}

void THttpListener::Run() {
    impl_->Running = true;
    if (!impl_->StopRequested)
        impl_->Server.listen_after_bind();
    impl_->Running = false;
}

void THttpListener::Stop() {
    impl_->StopRequested = true;
    while (impl_->Running && !impl_->Server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    impl_->Server.stop();
}

TFields ParseCookieHeader(std::string_view header) {
    TFields cookies;
    std::size_t start = 0;
    while (start < header.size()) {
        const std::size_t end = std::min(header.find(';', start), header.size());
        const std::string_view pair = Trim(header.substr(start, end - start));
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos) {
            cookies.emplace_back(std::string(Trim(pair.substr(0, equals))),
                                 std::string(Trim(pair.substr(equals + 1))));
        }
        start = end + 1;
    }
    return cookies;
}

}  // namespace host
