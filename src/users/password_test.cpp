/*
 * Tests of the digest format, the exact digest comparison and both branches of the login check.
 * They use known MD5 values and a manager loaded from a users document with an empty roles
 * document.
 */
#include "users/password.h"

#include <gtest/gtest.h>

#include <string_view>

#include "users/user_manager.h"

namespace users {
namespace {

TEST(Md5Hex, GivesLowerCaseHexDigestOfUtf8Bytes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "d47674ac2c7e54972b55dccb0338e717"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"пароль", "e2786bec8b3d2388727df8c9bf5be62e"},
        {"Пароль", "5ebe553e01799a927b1d045924bbd4fd"},  // case matters: other bytes
    };
    for (const auto& [password, digest] : cases) {
        SCOPED_TRACE(password);
        EXPECT_EQ(Md5Hex(password), digest);
    }
}

TEST(PasswordMatchesDigest, ComparesTheWholeDigestExactly) {
    const std::string_view digest = "e2786bec8b3d2388727df8c9bf5be62e";  // "пароль"
    EXPECT_TRUE(PasswordMatchesDigest("пароль", digest));
    EXPECT_FALSE(PasswordMatchesDigest("Пароль", digest));
    // The comparison is byte-exact, so upper-case hex digits fail even though they stand for the
    // same digest.
    EXPECT_FALSE(PasswordMatchesDigest("пароль", "E268D4D722CBBAA1B1B4018F43D41744"));
    // A digest one digit short fails on the length check alone.
    EXPECT_FALSE(PasswordMatchesDigest("пароль", "e22d38248c47bbd48a34f15fba47c57"));
    EXPECT_FALSE(PasswordMatchesDigest("", ""));  // no stored digest never matches
}

TEST(CheckLoginPassword, WithoutUsersAcceptsOnlyTheServerPassword) {
    const TovUserManager no_users;
    // With no users the plain comparison decides, so an empty server password accepts only the
    // empty password.
    EXPECT_TRUE(CheckLoginPassword(no_users, -1, "", ""));
    EXPECT_TRUE(CheckLoginPassword(no_users, 7, "", ""));  // the user id plays no part
    EXPECT_FALSE(CheckLoginPassword(no_users, -1, "x", ""));
    EXPECT_TRUE(CheckLoginPassword(no_users, -1, "Secret", "Secret"));
    EXPECT_FALSE(CheckLoginPassword(no_users, -1, "secret", "Secret"));
    EXPECT_FALSE(CheckLoginPassword(no_users, -1, "", "Secret"));
}

TEST(CheckLoginPassword, WithUsersChecksTheChosenUsersDigest) {
    TovUserManager manager;
    // Users 1 and 2 store the digests paired above with "пароль" and with the empty text.
    manager.LoadDocuments(R"(<users>
        <user id="1" name="Anna" password="e2786bec8b3d2388727df8c9bf5be62e"/>
        <user id="2" name="Boris" password="d47674ac2c7e54972b55dccb0338e717"/>
    </users>)",
                          "");
    struct TCase {
        int UserId;
        std::string_view Password;
        bool Accepted;
    };
    // User -1 fails just like user 3: once users exist, FindUser must find the id, and no user has
    // it.
    const TCase cases[] = {
        {1, "пароль", true},  {1, "", false},
        {2, "", true},                               // an empty password has a digest too
        {2, "пароль", false}, {3, "пароль", false},  // no such user
        {-1, "", false},                             // the empty choice of the login list
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.UserId << " " << test.Password);
        // Every case passes an empty server password, which plays no part once users are loaded.
        EXPECT_EQ(CheckLoginPassword(manager, test.UserId, test.Password, ""), test.Accepted);
    }
}

}  // namespace
}  // namespace users
