#pragma once
// TRouteTable: the one table from action names to page handlers. The host registers
// "logout"; the program registers the handlers of the page subsystems at start-up.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace host {

class THtmlShow;

// A handler builds the complete answer text from the request's page builder.
using THandler = std::function<std::string(THtmlShow&)>;

enum class TRouteInput {
    Page,     // runs on the request as it is
    OneFile,  // runs only when the request carries exactly one uploaded file
};

struct TRoute {
    THandler Handler;
    TRouteInput Input = TRouteInput::Page;
};

class TRouteTable {
public:
    // Registers (or replaces) the handler of an action; action names are case-sensitive.
    void Add(std::string action, THandler handler, TRouteInput input = TRouteInput::Page);
    const TRoute* Find(std::string_view action) const;

private:
    std::map<std::string, TRoute, std::less<>> routes_;
};

}  // namespace host
