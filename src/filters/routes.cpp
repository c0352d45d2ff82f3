/*
 * Maps the filter and sort actions to their handlers. Only the filter page captures the engine, by
 * reference, to list lookup options.
 */
#include "filters/routes.h"

#include "filters/filter_page.h"
#include "filters/sort_page.h"
#include "host/route_table.h"

namespace filters {

void RegisterFilterRoutes(host::TRouteTable& routes, db::TDBEngine& engine) {
    routes.Add("flt", [&engine](host::THtmlShow& page) { return ShowFilterPage(page, engine); });
    routes.Add("fltok", PostFilter);
    routes.Add("fltpr", ApplyFilterPreset);
    routes.Add("sort", ShowSortPage);
    routes.Add("sortok", PostSort);
}

}  // namespace filters
