/*
 * Builds the HTML pieces shared by pages: the form tabs, the report tab and exit link of the menu,
 * the last-edited bar, the period selector and the error pages. Templates are read from the HTML
 * folder and filled by placeholder. The form and report lists are built fresh on each call from
 * the session's managers, filtered by the user's view rights and sorted by caption or name. The
 * first entry of each sorted list is also what FirstViewableFormId and FirstReportId return.
 */
#include "host/page_frame.h"

#include <optional>
#include <vector>

#include "forms/form_manager.h"
#include "host/html_show.h"
#include "host/session.h"
#include "support/folders.h"
#include "support/strconsts.h"
#include "support/utf8_string_list.h"
#include "users/user_manager.h"

namespace host {
namespace {

constexpr std::string_view kSeparator = "&nbsp;|&nbsp;";

using TSortedForms = support::TUtf8StringList<const forms::TovForm*>;

// The session's top-level forms that the user may view, sorted by caption.
TSortedForms ViewableTopForms(const TSession& session) {
    // GetTopForms fills pairs of caption and form. Only forms the session's user may view are
    // kept, so a hidden form appears neither in the tabs nor as the start form.
    forms::TFormList top_forms;
    session.FormManager->GetTopForms(top_forms);
    TSortedForms sorted(support::TListOrder::Sorted);
    for (const auto& [caption, form] : top_forms) {
        if (session.UserManager->MayView(form->Id))
            sorted.Add(caption, form);
    }
    return sorted;
}

// The viewable reports of kind 0, sorted by name; each item's object is the report id.
support::TUtf8StringList<int> ViewableReports(const TSession& session) {
    support::TUtf8StringList<int> sorted(support::TListOrder::Sorted);
    // Without a report manager, the list stays empty, so FirstReportId gives -1 and no report tab
    // is drawn.
    if (!session.ReportManager)
        return sorted;
    for (const TSessionReports::TEntry& entry : session.ReportManager->ReportEntries()) {
        if (entry.Kind == 0 && session.UserManager->MayViewReport(entry.Id)) {
            sorted.Add(entry.Name, entry.Id);
        }
    }
    return sorted;
}

std::string FormTabs(const TSession& session) {
    std::string text;
    for (const auto& item : ViewableTopForms(session)) {
        const forms::TovForm& form = *item.Object;
        text += "<a class=";
        // The tab of the session's current form gets the selected class, and all others the plain
        // one.
        text += form.Id == session.FormId ? "fmtabsel" : "fmtab";
        text += " href=\"?fm=" + std::to_string(form.Id) + "\">";
        text += form.FormCaption;  // the designer's caption goes out as written
        text += "</a>";
        text += kSeparator;
    }
    return text;
}

std::string ReportTab(const TSession& session) {
    const int first_report = FirstReportId(session);
    if (first_report < 0)
        return {};
    std::string text = "<a class=";
    // The report tab is marked selected whenever the session shows a report, and its link always
    // opens the first viewable report.
    text += session.ReportId > 0 ? "rptabsel" : "rptab";
    text += " href=?rp=" + std::to_string(first_report) + ">";
    text += support::Tr(support::rs::reports);
    text += "</a>";
    text += kSeparator;
    return text;
}

std::string ExitLink(const TSession& session, const users::TovUserManager& main_users) {
    std::string text = "<a class=exit href=?logout>";
    // A session with UserId -1, as in password-only mode, shows only the exit word. A user not
    // found still gets the space but no name.
    if (session.UserId >= 0) {
        if (const users::TovUser* user = main_users.Users.FindUser(session.UserId)) {
            text += user->Name;
        }
        text += "&nbsp;";
    }
    text += support::Tr(support::rs::exit);
    text += "</a>";
    return text;
}

}  // namespace

std::string ReadTemplate(std::string_view name) {
    return support::ReadTextFile(support::HtmlPath() + std::string(name));
}

std::string FillTemplateFile(std::string_view name, const TPlaceholders& values) {
    return FillTemplate(ReadTemplate(name), values);
}

std::string MenuTabs(const TSession& session, const users::TovUserManager& main_users) {
    return FormTabs(session) + ReportTab(session) + ExitLink(session, main_users);
}

std::string MenuTabs(const THtmlShow& page) {
    static const users::TovUserManager kNoUsers;
    // When the page has no main users, an empty static manager stands in, so the exit link shows
    // no user name.
    return MenuTabs(*page.Session, page.MainUsers ? *page.MainUsers : kNoUsers);
}

std::string LastEditedBar(const TSession& session) {
    const TSsFormData* data = session.FormDataList.FindFormData(session.FormId);
    if (!data)
        return {};
    const std::string list_url =
        "?fm=" + std::to_string(session.FormId) + "&pg=" + std::to_string(session.Page);
    std::string text;
    // Items run from the back of LastEdited, with separators only between them. For FormId 3 and
    // Page 2, each link looks like "?fm=3&pg=2&rec=7".
    for (auto item = data->LastEdited.rbegin(); item != data->LastEdited.rend(); ++item) {
        if (!text.empty())
            text += kSeparator;
        text += "<a class=le href=\"" + list_url + "&rec=" + std::to_string(item->RecId) + "\">";
        text += item->Caption;
        text += "</a>";
    }
    return text;
}

std::string PeriodSelect(int selected) {
    const std::string& words = support::Tr(support::rs::datedetail);
    std::string text = "<select name=prd>";
    std::size_t start = 0;
    // The words are split on single spaces, and each option's value is its index. For "a b", blank
    // is 1, then 3 (clamped from npos), giving options 0 "a" and 1 "b". An empty text yields one
    // empty option 0.
    for (int index = 0; start <= words.size(); ++index) {
        const std::size_t blank = std::min(words.find(' ', start), words.size());
        text += "<option value=" + std::to_string(index);
        if (index == selected)
            text += " selected";
        text += ">" + words.substr(start, blank - start) + "</option>";
        start = blank + 1;
    }
    text += "</select>";
    return text;
}

std::string ErrorPage(std::string_view title, std::string_view content) {
    return FillTemplateFile("error.html", {{"[title]", title}, {"[content]", content}});
}

std::string AccessDeniedPage() {
    const std::string& text = support::Tr(support::rs::accessdenied);
    // The same translated text serves as both the title and the content of the error page.
    return ErrorPage(text, text);
}

bool HasReports(const TSession& session) {
    return FirstReportId(session) >= 0;
}

int FirstReportId(const TSession& session) {
    const auto reports = ViewableReports(session);
    // The value -1 means no viewable report of kind 0. Otherwise it is the id of the first one in
    // name order.
    return reports.Empty() ? -1 : reports.Object(0);
}

int FirstViewableFormId(const TSession& session) {
    const TSortedForms forms = ViewableTopForms(session);
    // The value -1 means no viewable top-level form. Otherwise it is the id of the first one in
    // caption order; in the tests "Clients" sorts before "Orders".
    return forms.Empty() ? -1 : forms.Object(0)->Id;
}

}  // namespace host
