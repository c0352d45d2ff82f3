/*
 * Maps each record-page action to its handler; each lambda captures the engine by reference, so
 * the engine must outlive the route table. The list and edit handlers each serve two action names.
 */
#include "pages/list_page_routes.h"

#include "host/route_table.h"
#include "pages/edit_page.h"
#include "pages/list_page.h"
#include "pages/record_delete.h"
#include "pages/record_save.h"

namespace pages {

void RegisterRecordPages(host::TRouteTable& routes, db::TDBEngine& engine) {
    const auto list = [&engine](host::THtmlShow& page) { return ShowListPage(page, engine); };
    const auto edit = [&engine](host::THtmlShow& page) { return ShowEditPage(page, engine); };
    routes.Add("fm", list);
    routes.Add("pg", list);
    routes.Add("rec", edit);
    routes.Add("row", edit);
    routes.Add("new", [&engine](host::THtmlShow& page) { return AddRecord(page, engine); });
    routes.Add("post", [&engine](host::THtmlShow& page) { return SaveRecord(page, engine); });
    routes.Add("del", [&engine](host::THtmlShow& page) { return DeleteRecord(page, engine); });
}

}  // namespace pages
