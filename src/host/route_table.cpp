/*
 * Keeps one route per action name: Add overwrites an existing route, and Find returns null for a
 * name never registered.
 */
#include "host/route_table.h"

namespace host {

void TRouteTable::Add(std::string action, THandler handler, TRouteInput input) {
    routes_[std::move(action)] = TRoute{std::move(handler), input};
}

const TRoute* TRouteTable::Find(std::string_view action) const {
    const auto found = routes_.find(action);
    return found == routes_.end() ? nullptr : &found->second;
}

}  // namespace host
