/*
 * Defines the constructor and destructor here so that the unique_ptr<db::TQuery> member is
 * destroyed where TQuery is complete.
 */
#include "host/html_show.h"

#include "db/query.h"

namespace host {

THtmlShow::THtmlShow() = default;
THtmlShow::~THtmlShow() = default;

void THtmlShow::ResetPageState() {
    Styles.clear();
    PageControlCount = 0;
    ImageCount = 0;
}

}  // namespace host
