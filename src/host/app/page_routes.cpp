/*
 * Gives the file pages their record checks, registers the filter routes and turns the upload
 * setting into one byte limit shared by the file pages and the HTTP layer.
 */
#include "host/app/page_routes.h"

#include "expr/record_conditions.h"
#include "files/file_pages.h"
#include "files/upload.h"
#include "filters/routes.h"
#include "filters/source_condition_hook.h"
#include "host/html_show.h"
#include "host/request.h"
#include "pages/edit_page.h"

namespace app {

void RegisterFileAndFilterPages(host::TRouteTable& routes, db::TDBEngine& engine) {
    files::TRecordChecks checks;
    // Each check captures the engine by reference and dereferences page.Session, so it may run
    // only for pages that have a session.
    checks.EditConditionHolds = [&engine](host::THtmlShow& page, int form_id, int rec_id) {
        return expr::RecordConditionHolds(*page.Session, engine, form_id, rec_id,
                                          expr::TRecordCondition::Edit);
    };
    checks.RecordViewable = [&engine](host::THtmlShow& page, int form_id, int rec_id) {
        return pages::RecordViewable(*page.Session, engine, form_id, rec_id);
    };
    checks.AddressAllowed = [&engine](host::THtmlShow& page) {
        return pages::RecordAddressAllowed(*page.Session, engine);
    };
    files::RegisterFilePages(routes, engine, std::move(checks));
    filters::RegisterFilterRoutes(routes, engine);
    filters::InstallSourceConditionHook();
}

void ApplyUploadLimit(int megabytes) {
    // A zero or negative setting becomes 1 MB; casting to uint64_t before multiplying lets 4096 MB
    // become 4294967296 bytes without int overflow.
    const uint64_t bytes = static_cast<uint64_t>(megabytes > 0 ? megabytes : 1) * 1024 * 1024;
    files::SetMaxUploadBytes(bytes);
    host::SetMaxUploadBytes(bytes);
}

}  // namespace app
