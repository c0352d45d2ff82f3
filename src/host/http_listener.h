#pragma once
// THttpListener: the HTTP library behind the server. Its worker threads read requests and
// write answers in parallel; every request is turned into a TRequest and handed to the serve
// function, which the owner serialises. A slow client only holds its own worker thread.

#include <functional>
#include <memory>
#include <string>

#include "host/request.h"

namespace host {

class THttpListener {
public:
    using TServe = std::function<TAnswer(const TRequest&)>;

    explicit THttpListener(TServe serve);
    ~THttpListener();
    THttpListener(const THttpListener&) = delete;
    THttpListener& operator=(const THttpListener&) = delete;

    // Binds the socket (port 0: any free port); false when the port cannot be opened.
    bool Bind(const std::string& address, int port);
    int Port() const { return port_; }
    // Accept loop; returns after Stop.
    void Run();
    void Stop();

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    int port_ = 0;
};

// The cookies of a Cookie header ("a=1; b=2"), in order.
TFields ParseCookieHeader(std::string_view header);

}  // namespace host
