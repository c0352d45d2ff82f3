/*
 * Tests of TovUserManager::Load against a temporary database holding the ov_users table. They
 * check that only the first row is read, that null documents or no row give empty lists, and that
 * a database error passes on with the lists emptied.
 */
#include <gtest/gtest.h>

#include "db/db_engine.h"
#include "db/testing/temp_database.h"
#include "users/user_manager.h"

namespace users {
namespace {

constexpr const char* kSchema = R"(
    create table ov_users (id integer not null primary key,
                           users blob sub_type text, roles blob sub_type text);
)";

TEST(TovUserManagerLoad, ReadsTheFirstRowOfOvUsers) {
    // The second row's user 9 must not appear, which the count of 1 checks.
    db::testing::TTempDatabase database(std::string(kSchema) + R"(
        insert into ov_users (id, users, roles) values (1,
            '<users><user id="1" name="Анна" password="x" roleid="5"/></users>',
            '<roles><role id="5" name="R"><fright form="2" visible="0" editcond="[A] &amp;gr; 1"/></role></roles>');
        insert into ov_users (id, users, roles) values (2,
            '<users><user id="9" name="second row"/></users>', '');
    )");
    TovUserManager manager;
    manager.Load(database.Engine());
    ASSERT_EQ(manager.Users.Count(), 1u);
    EXPECT_EQ(manager.Users[0].Name, "Анна");
    manager.CurrentUserId = 1;
    // Role 5's right for form 2 has visible="0", so user 1, who holds that role, may not view the
    // form.
    EXPECT_FALSE(manager.MayView(2));
    // The expected condition is the decoded text, not the markup as written in the document.
    EXPECT_EQ(manager.EditCondOf(2), "[A] > 1");
}

TEST(TovUserManagerLoad, EmptyTableOrNullDocumentsGiveNoUsers) {
    db::testing::TTempDatabase database(std::string(kSchema) + R"(
        insert into ov_users (id, users, roles) values (1,
            '<users><user id="1" name="a"/></users>', '<roles><role id="1"/></roles>');
    )");
    db::TDBEngine& engine = database.Engine();
    TovUserManager manager;
    manager.Load(engine);
    ASSERT_EQ(manager.Users.Count(), 1u);

    // Null blobs read as empty documents, which must give empty lists rather than an error.
    engine.Execute("update ov_users set users = null, roles = null");
    manager.Load(engine);
    EXPECT_TRUE(manager.Users.IsEmpty());
    EXPECT_TRUE(manager.Roles.IsEmpty());

    engine.Execute("delete from ov_users");
    manager.Load(engine);
    EXPECT_TRUE(manager.Users.IsEmpty());
    // With no users, user 1 is not found, so every right is allowed.
    manager.CurrentUserId = 1;
    EXPECT_TRUE(manager.MayDelete(1));
}

TEST(TovUserManagerLoad, DatabaseErrorsPassOnAndLeaveNoUsers) {
    db::testing::TTempDatabase database(std::string(kSchema) + R"(
        insert into ov_users (id, users, roles) values (1, '<users><user id="1"/></users>', '');
    )");
    TovUserManager manager;
    manager.Load(database.Engine());
    ASSERT_EQ(manager.Users.Count(), 1u);
    // Dropping the table makes the next query fail. Load cleared the lists before querying, so the
    // earlier user is gone.
    database.Engine().Execute("drop table ov_users");
    EXPECT_THROW(manager.Load(database.Engine()), db::EDatabaseError);
    EXPECT_TRUE(manager.Users.IsEmpty());
}

}  // namespace
}  // namespace users
