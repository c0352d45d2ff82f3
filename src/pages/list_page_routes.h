#pragma once
// Registers the record pages in the server's route table: the list ("fm", "pg"), the edit
// page ("rec", "row"), and adding, saving and deleting ("new", "post", "del"). The engine must
// outlive the table.

namespace db {
class TDBEngine;
}
namespace host {
class TRouteTable;
}

namespace pages {

void RegisterRecordPages(host::TRouteTable& routes, db::TDBEngine& engine);

}  // namespace pages
