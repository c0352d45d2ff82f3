#pragma once
// The page frame shared by all pages: templates read from the html folder, the menu of forms
// and reports, the bar of recently saved records, the report period selector and the error
// page. Builders that take a session only read it; templates are read anew on every call, so
// an edited template shows at the next request.

#include <string>
#include <string_view>

#include "host/html.h"

namespace users {
class TovUserManager;
}

namespace host {

class TSession;
class THtmlShow;

// The template file HtmlPath + name. Throws support::EFileError when it cannot be read.
std::string ReadTemplate(std::string_view name);
// ReadTemplate filled with FillTemplate.
std::string FillTemplateFile(std::string_view name, const TPlaceholders& values);

// The menu for "[tabs]": the viewable top-level forms by caption, the reports entry and the
// exit link (with the user's name from `main_users`).
std::string MenuTabs(const TSession& session, const users::TovUserManager& main_users);
std::string MenuTabs(const THtmlShow& page);

// The recently saved records of the session's current form, newest first.
std::string LastEditedBar(const TSession& session);

// The report period selector; `selected` -1 marks none.
std::string PeriodSelect(int selected);

// "error.html" with "[title]" and "[content]".
std::string ErrorPage(std::string_view title, std::string_view content);
std::string AccessDeniedPage();

// A report of kind 0 that the user may view exists; the first such by name, or -1.
bool HasReports(const TSession& session);
int FirstReportId(const TSession& session);

// The id of the first top-level form by caption that the user may view, or nothing (-1).
int FirstViewableFormId(const TSession& session);

}  // namespace host
