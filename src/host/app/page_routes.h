#pragma once
// The wiring of the page subsystems that need more than their own registration line: the
// image and file pages with the record checks of the expression and record pages, the filter
// and sort pages, and the upload limit of the settings.

#include <cstdint>

namespace db {
class TDBEngine;
}
namespace host {
class TRouteTable;
}

namespace app {

// Adds the image and file pages and the filter and sort pages. The engine must outlive the
// route table.
void RegisterFileAndFilterPages(host::TRouteTable& routes, db::TDBEngine& engine);

// The setting in megabytes as the limit of the HTTP layer (a larger body is refused before it
// is read) and of the receiving pages. Call before the server listens.
void ApplyUploadLimit(int megabytes);

}  // namespace app
