#pragma once
// THtmlShow: the page builder of one request. The dispatcher creates it, sets `Session` (empty
// only on the login path) and hands it to the one page handler; it is freed after the request.
// It owns the edit page's open `Record`; `GridData`, `TabFields` and the pointers observe
// objects that live at least as long as the request.

#include <memory>
#include <string>
#include <vector>

namespace db {
class TQuery;
}
namespace forms {
class TovField;
}
namespace users {
class TovUserManager;
}

namespace host {

class TSession;
struct TRequest;

class THtmlShow {
public:
    THtmlShow();
    ~THtmlShow();
    THtmlShow(const THtmlShow&) = delete;
    THtmlShow& operator=(const THtmlShow&) = delete;

    TSession* Session = nullptr;
    // The request: target, query, content fields, uploaded files.
    const TRequest* Request = nullptr;
    // The users loaded at start: the menu shows the logged-in user's name from here.
    const users::TovUserManager* MainUsers = nullptr;

    // Page state of the form pages.
    std::vector<std::string> Styles;  // distinct style texts; index i is CSS class "f" + i
    std::unique_ptr<db::TQuery> Record;
    db::TQuery* GridData = nullptr;
    std::vector<forms::TovField*> TabFields;
    bool CanEdit = false;
    bool CanDelete = false;
    bool ParentEditable = true;
    int PageControlCount = 0;
    int ImageCount = 0;

    // Empties Styles and restarts the counts of page controls and pictures.
    void ResetPageState();
};

}  // namespace host
