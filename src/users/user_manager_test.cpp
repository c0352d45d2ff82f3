/*
 * Checks TovUserManager from two XML texts. LoadedAs reads the shared users and roles documents
 * into a fresh manager and sets the current user, and each test then asks it about lists, rights
 * or conditions. The documents mix nested elements, misplaced elements and odd attribute values so
 * that each case traces one rule of the readers or of the rights lookup. Other tests feed their
 * own small or broken documents to check blank input, error messages and that a failed load keeps
 * nothing.
 */
#include "users/user_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace users {
namespace {

// Users sit at any depth and the person element is skipped, so four users result. Boss has no
// attribute but id, and Clerk's role 99 has no role entry.
constexpr std::string_view kUsers = R"(<?xml version="1.0" encoding="utf-8"?>
<users>
  <user id="1" name="anna" password="e2786bec8b3d2388727df8c9bf5be62e" roleid="10"/>
  <group><user id="2" name="Борис" password="" roleid="20"/></group>
  <user id="3" name="Clerk" roleid="99"/>
  <user id="4" name="boss"/>
  <person id="5" name="not a user"/>
</users>)";

// Role 10 restricts form 3, its controls and report 7; role 20 sees form 3 only.
constexpr std::string_view kRoles = R"(<roles>
  <role id="10" name="Operators">
    <fright form="3" visible="1" adding="0" editing="1" deleting=""
            selcond="[Name] = &amp;quot;A&amp;quot;" editcond="[Amount] &amp;gr; 100"
            delcond="[Amount] &amp;lt; 5" applyselcondtoobj="1">
      <cright name="edPrice" visible="1" editing="0"/>
      <cright name="edSecret" visible="0" editing="1"/>
      <cright name="edpricE" visible="0"/>
    </fright>
    <fright form="4" visible="true"/>
    <fright form="3" visible="0"/>
    <rright report="7" visible="0"/>
    <rright report="8" visible="1"/>
  </role>
  <role id="20" name="Viewers">
    <fright form="3" visible="1"/>
  </role>
</roles>)";

// Returns a manager loaded from kUsers and kRoles with CurrentUserId set. kNoUserId means nobody
// is logged in. A new manager per call keeps every case independent of the others.
TovUserManager LoadedAs(int user_id) {
    TovUserManager manager;
    manager.LoadDocuments(kUsers, kRoles);
    manager.CurrentUserId = user_id;
    return manager;
}

TEST(TovUserManager, ReadsUsersAnywhereInTheDocument) {
    const TovUserManager manager = LoadedAs(kNoUserId);
    // Four, not five: only user elements count, however deeply they are nested.
    ASSERT_EQ(manager.Users.Count(), 4u);
    // Index 1 is the user inside the group element, so document order is kept regardless of
    // nesting.
    const TovUser& boris = manager.Users[1];
    EXPECT_EQ(boris.Id, 2);
    EXPECT_EQ(boris.Name, "Борис");
    EXPECT_EQ(boris.RoleId, 20);
    const TovUser& boss = manager.Users[3];  // missing attributes: empty texts, integers 0
    EXPECT_EQ(boss.Id, 4);
    EXPECT_EQ(boss.Password, "");
    EXPECT_EQ(boss.RoleId, 0);
    EXPECT_EQ(manager.Users.FindUser(1)->Password, "e2786bec8b3d2388727df8c9bf5be62e");
    EXPECT_EQ(manager.Users.FindUser(5), nullptr);
    // Name lookup ignores case for Cyrillic letters too; a person element's name finds nothing.
    EXPECT_EQ(manager.Users.FindUserByName("бОРИС"), &boris);
    EXPECT_EQ(manager.Users.FindUserByName("not a user"), nullptr);
}

TEST(TovUserManager, ReadsRolesWithTheirRights) {
    const TovUserManager manager = LoadedAs(kNoUserId);
    ASSERT_EQ(manager.Roles.Count(), 2u);
    const TovRole& role = *manager.Roles.FindRole(10);
    EXPECT_EQ(role.Name, "Operators");
    // Three form rights: the second entry for form 3 is kept, not merged into the first.
    ASSERT_EQ(role.FormRights.Count(), 3u);
    const TovFormRight& right = role.FormRights[0];
    EXPECT_EQ(right.FormId, 3);
    EXPECT_TRUE(right.Visible);
    EXPECT_FALSE(right.Adding);
    EXPECT_TRUE(right.Editing);
    EXPECT_FALSE(right.Deleting);  // empty value
    EXPECT_TRUE(right.ApplySelCondToObj);
    // The designer's second escaping is undone once, after the XML reader's own.
    EXPECT_EQ(right.SelCond, "[Name] = \"A\"");
    // The XML reader turns &amp;gr; into &gr;, and the second unescaping turns that into >.
    EXPECT_EQ(right.EditCond, "[Amount] > 100");
    EXPECT_EQ(right.DelCond, "[Amount] < 5");
    // All three control rights are kept, including edpricE, which differs from edPrice only in
    // case.
    EXPECT_EQ(right.ControlRights.Count(), 3u);
    EXPECT_FALSE(role.FormRights[1].Visible);  // only "1" is true
    EXPECT_EQ(role.ReportRights.Count(), 2u);
    EXPECT_EQ(manager.Roles.FindRole(20)->FormRights.Count(), 1u);
}

TEST(TovUserManager, AnswersRightsQuestionsForTheCurrentUsersRole) {
    // Ask is a plain function pointer; the captureless lambdas in the table convert to it.
    struct TCase {
        std::string_view Name;
        int UserId;
        bool Expected;
        bool (*Ask)(const TovUserManager&);
    };
    using M = const TovUserManager&;
    // User 1 has role 10 and user 2 has role 20. Users 3 and 4 point to roles 99 and 0, which do
    // not exist, and 42 is no user. Where role 10 has no entry for the form, control or report,
    // the answer is true, except for SelCondForLookups, which answers false. MayView(3) is true
    // although a later form 3 entry says visible="0". edPRICE matches neither edPrice nor edpricE,
    // so it has no entry.
    const TCase cases[] = {
        {"append refused", 1, false, [](M m) { return m.MayAppend(3); }},
        {"edit allowed", 1, true, [](M m) { return m.MayEdit(3); }},
        {"delete refused", 1, false, [](M m) { return m.MayDelete(3); }},
        {"first form right wins", 1, true, [](M m) { return m.MayView(3); }},
        {"visible only when \"1\"", 1, false, [](M m) { return m.MayView(4); }},
        {"form without entry", 1, true, [](M m) { return m.MayDelete(5); }},
        {"report hidden", 1, false, [](M m) { return m.MayViewReport(7); }},
        {"report shown", 1, true, [](M m) { return m.MayViewReport(8); }},
        {"report without entry", 1, true, [](M m) { return m.MayViewReport(9); }},
        {"control visible", 1, true, [](M m) { return m.ControlVisible(3, "edPrice"); }},
        {"control read-only", 1, false, [](M m) { return m.ControlEditable(3, "edPrice"); }},
        {"control hidden", 1, false, [](M m) { return m.ControlVisible(3, "edSecret"); }},
        {"names are case-sensitive", 1, true, [](M m) { return m.ControlVisible(3, "edPRICE"); }},
        {"control without entry", 1, true, [](M m) { return m.ControlEditable(3, "edOther"); }},
        {"empty control name visible", 1, true, [](M m) { return m.ControlVisible(3, ""); }},
        {"control of form without entry", 1, true,
         [](M m) { return m.ControlVisible(5, "edSecret"); }},
        {"lookups limited", 1, true, [](M m) { return m.SelCondForLookups(3); }},
        {"lookups without entry", 1, false, [](M m) { return m.SelCondForLookups(5); }},
        {"missing attributes refuse", 2, false, [](M m) { return m.MayEdit(3); }},
        {"form right without control rights", 2, true,
         [](M m) { return m.ControlEditable(3, "edPrice"); }},
        {"role not found", 3, true, [](M m) { return m.MayDelete(3); }},
        {"role 0 not found", 4, true, [](M m) { return m.MayAppend(3); }},
        {"user not found", 42, true, [](M m) { return m.MayAppend(3); }},
        {"nobody logged in", kNoUserId, true, [](M m) { return m.ControlVisible(3, "edSecret"); }},
        {"nobody logged in, report", kNoUserId, true, [](M m) { return m.MayViewReport(7); }},
    };
    // The trace names the failing row, and each row gets a manager of its own.
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(test.Ask(LoadedAs(test.UserId)), test.Expected);
    }
}

TEST(TovUserManager, GivesTheRolesConditionsOrNone) {
    const TovUserManager operators = LoadedAs(1);
    EXPECT_EQ(operators.SelCondOf(3), "[Name] = \"A\"");
    EXPECT_EQ(operators.EditCondOf(3), "[Amount] > 100");
    EXPECT_EQ(operators.DelCondOf(3), "[Amount] < 5");
    // Conditions come back already unescaped; a form without an entry, or no current user, gives
    // empty text.
    EXPECT_EQ(operators.EditCondOf(5), "");
    const TovUserManager nobody = LoadedAs(kNoUserId);
    EXPECT_EQ(nobody.SelCondOf(3), "");
    EXPECT_EQ(nobody.DelCondOf(3), "");
}

TEST(TovUserManager, FindsTheCurrentUserAndRole) {
    const TovUserManager manager = LoadedAs(2);
    ASSERT_NE(manager.CurrentUser(), nullptr);
    EXPECT_EQ(manager.CurrentUser()->Name, "Борис");
    EXPECT_EQ(manager.CurrentRole()->Name, "Viewers");
    // User 3 exists, but its role 99 does not, so there is a user and no role.
    EXPECT_EQ(LoadedAs(3).CurrentRole(), nullptr);
    EXPECT_EQ(LoadedAs(kNoUserId).CurrentUser(), nullptr);
}

TEST(TovUserManager, SortsUserNamesIgnoringCase) {
    const TovUserManager manager = LoadedAs(kNoUserId);
    TUserNameList names;
    names.Add("left over");
    // SortedUserNames replaces what the list held: the leftover entry is gone and only the four
    // users remain.
    manager.SortedUserNames(names);
    ASSERT_EQ(names.Count(), 4u);
    // Case is ignored among the Latin names, so Clerk sorts after boss; the Cyrillic name comes
    // last.
    EXPECT_EQ(names.Texts(), (std::vector<std::string>{"anna", "boss", "Clerk", "Борис"}));
    // Each text carries its user as its object: the fourth name, Борис, points to user 2.
    EXPECT_EQ(names.Object(3), manager.Users.FindUser(2));
}

TEST(TovUserManager, EmptyDocumentsGrantEverything) {
    // Both the empty text and a text made only of space, CR, LF and tab count as no document.
    const std::string_view blank_documents[] = {"", " \r\n\t"};
    for (const std::string_view blank : blank_documents) {
        TovUserManager manager;
        manager.LoadDocuments(blank, blank);
        EXPECT_TRUE(manager.Users.IsEmpty());
        EXPECT_TRUE(manager.Roles.IsEmpty());
        manager.CurrentUserId = 1;
        // With no users loaded, user 1 is not found and the right is granted.
        EXPECT_TRUE(manager.MayDelete(3));
    }
}

TEST(TovUserManager, IgnoresRightsOutsideTheirOwner) {
    TovUserManager manager;
    // Rights before the first role have no owner and are dropped. The control right that opens
    // role 2 comes before any of that role's form rights.
    manager.LoadDocuments(R"(<users><user id="1" roleid="2"/></users>)", R"(<roles>
        <fright form="3" visible="0"/>
        <cright name="edA" visible="0"/>
        <rright report="1" visible="0"/>
        <role id="1"><fright form="3" visible="1"/></role>
        <role id="2"><cright name="edA" visible="0"/><fright form="3"/></role>
    </roles>)");
    manager.CurrentUserId = 1;
    // The control right before role 2's first form right belongs to no form right of it.
    EXPECT_TRUE(manager.ControlVisible(3, "edA"));
    // Role 2's form right has no visible attribute, so form 3 is hidden for user 1.
    EXPECT_FALSE(manager.MayView(3));
    // Role 1's form right did not pick up the edA control right that follows the start of role 2.
    EXPECT_EQ(manager.Roles.FindRole(1)->FormRights[0].ControlRights.Count(), 0u);
}

TEST(TovUserManager, RejectsUnreadableDocumentsNamingThem) {
    struct TCase {
        std::string_view Users;
        std::string_view Roles;
        std::string_view Message;
    };
    const TCase cases[] = {
        {"<users><user id=\"1\"></users>", "", "users document is not valid XML (line 1"},
        {"<users/>", "<roles><role id=\"1\"></roles", "roles document is not valid XML"},
        {"<users/>", "<roles/><roles/>", "roles document is not valid XML"},
        {"<users/>", "plain text", "roles document is not valid XML"},
        {"<users>\n<user id=\"x1\"/></users>", "",
         "\"x1\" is not a valid integer (attribute \"id\" of element \"user\" in the users "
         "document, line 2)"},
        {"<users/>", "<roles><role id=\"1\"><fright form=\"3.5\"/></role></roles>",
         "\"3.5\" is not a valid integer"},
        {"<users/>", "<rright report=\"99999999999\"/>", "\"99999999999\" is not a valid integer"},
        {"<users><user roleid=\" 1\"/></users>", "", "\" 1\" is not a valid integer"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Message);
        TovUserManager manager;
        try {
            manager.LoadDocuments(test.Users, test.Roles);
            // Reaching here means LoadDocuments accepted a document that should have failed.
            ADD_FAILURE() << "no error";
        } catch (const EUserDataError& error) {
            EXPECT_NE(std::string(error.what()).find(test.Message), std::string::npos)
                << error.what();
        }
    }
}

TEST(TovUserManager, KeepsNothingOfAHalfReadRolesDocument) {
    TovUserManager manager;
    // The users document is valid, and the roles document breaks after a role has been read.
    EXPECT_THROW(manager.LoadDocuments(kUsers, R"(<roles><role id="10"/><fright form="1">
        </roles>)"),
                 EUserDataError);
    // Even the valid users document leaves nothing behind once the roles document fails.
    EXPECT_TRUE(manager.Users.IsEmpty());
    EXPECT_TRUE(manager.Roles.IsEmpty());
}

TEST(TovUserManager, ReadsSignedIntegers) {
    TovUserManager manager;
    // An empty roles document is allowed; a leading + is accepted as well as a leading -.
    manager.LoadDocuments(R"(<users><user id="-3" roleid="+2"/></users>)", "");
    EXPECT_EQ(manager.Users[0].Id, -3);
    EXPECT_EQ(manager.Users[0].RoleId, 2);
}

TEST(TovUserList, AddUserTakesTheNextId) {
    TovUserList users;
    EXPECT_EQ(users.AddUser().Id, 1);
    // Add appends without assigning an id; the id is set to 7 by hand here.
    users.Add().Id = 7;
    // AddUser numbers one past the id 7 already present, not by the count of users.
    EXPECT_EQ(users.AddUser().Id, 8);
    TovRoleList roles;
    // A role list numbers its roles in the same way, starting at 1 when empty.
    EXPECT_EQ(roles.AddRole().Id, 1);
}

}  // namespace
}  // namespace users
