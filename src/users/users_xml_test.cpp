#include "users/users_xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "users/user_manager.h"

namespace users {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Each odd document, read as users and as roles, gives a result or EUserDataError, never a
// crash, a hang or another exception; and nothing outside the document is ever read in.
TEST(UsersXml, OddInputsGiveAResultOrTheirError) {
    const std::filesystem::path folder =
        std::filesystem::path(__FILE__).parent_path() / "odd_inputs";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        const std::string document = ReadFile(entry.path());
        TovUserManager manager;
        try {
            manager.LoadDocuments(document, document);
        } catch (const EUserDataError&) {
            continue;
        }
        for (const TovUser& user : manager.Users.Items()) {
            EXPECT_EQ(user.Name.find("root:"), std::string::npos);
        }
        for (const TovRole& role : manager.Roles.Items()) {
            EXPECT_EQ(role.Name.find("root:"), std::string::npos);
        }
    }
    EXPECT_GT(files, 0) << "no odd inputs found in " << folder;
}

}  // namespace
}  // namespace users
