#pragma once
// Roles and their rights, as the designer stores them in the roles document. Plain data: a
// role owns its form and report rights, a form right owns its control rights. A form, control
// or report a role has no entry for is fully allowed; the questions that apply that rule are
// on TovUserManager.

#include <string>
#include <string_view>

#include "users/owned_list.h"

namespace users {

// What a role may do with one control of a form, found by the control's `Name`.
struct TovControlRight {
    bool Editing = false;
    std::string Name;
    bool Visible = false;
};

class TovControlRightList : public TOwnedList<TovControlRight> {
public:
    // The first right whose `Name` equals `name` exactly (case-sensitive), or nullptr.
    const TovControlRight* FindControlRight(std::string_view name) const {
        return FindFirst([name](const TovControlRight& right) { return right.Name == name; });
    }
};

// What a role may do with one form. `SelCond` is a filter expression (which records the role
// sees); `EditCond` and `DelCond` are expressions that must hold for a record to be changed
// or deleted; `ApplySelCondToObj` also applies `SelCond` to lookup lists pointing at the form.
struct TovFormRight {
    bool Adding = false;
    bool ApplySelCondToObj = false;
    TovControlRightList ControlRights;
    std::string DelCond;
    std::string EditCond;
    std::string SelCond;
    bool Visible = false;
    bool Deleting = false;
    bool Editing = false;
    int FormId = 0;
};

class TovFormRightList : public TOwnedList<TovFormRight> {
public:
    const TovFormRight* FindFormRight(int form_id) const {
        return FindFirst([form_id](const TovFormRight& right) { return right.FormId == form_id; });
    }
};

struct TovReportRight {
    int ReportId = 0;
    bool Visible = false;
};

class TovReportRightList : public TOwnedList<TovReportRight> {
public:
    const TovReportRight* FindReportRight(int report_id) const {
        return FindFirst(
            [report_id](const TovReportRight& right) { return right.ReportId == report_id; });
    }
};

struct TovRole {
    TovFormRightList FormRights;
    int Id = 0;
    std::string Name;
    TovReportRightList ReportRights;
};

class TovRoleList : public TOwnedList<TovRole> {
public:
    // Appends a role whose `Id` is one more than the largest in the list.
    TovRole& AddRole() {
        const int id = NextId();
        TovRole& role = Add();
        role.Id = id;
        return role;
    }
    const TovRole* FindRole(int id) const {
        return FindFirst([id](const TovRole& role) { return role.Id == id; });
    }
};

}  // namespace users
