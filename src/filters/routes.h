#pragma once
// Registers the filter and sort pages in the server's route table. The engine must outlive
// the table (it lists the records lookup fields offer on the filter page).

namespace db {
class TDBEngine;
}
namespace host {
class TRouteTable;
}

namespace filters {

// "flt", "fltok", "fltpr", "sort", "sortok".
void RegisterFilterRoutes(host::TRouteTable& routes, db::TDBEngine& engine);

}  // namespace filters
