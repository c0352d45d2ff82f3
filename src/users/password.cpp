/*
 * Password checks built on OpenSSL. A user's password is hashed to an MD5 hex digest and compared
 * with the stored one; with no users loaded, the password is compared as it is with the server
 * password. Both paths use a comparison whose time depends only on the lengths.
 */
#include "users/password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "users/user_manager.h"

namespace users {
namespace {

// Equal texts of equal length, in time that depends only on the lengths.
bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Different lengths answer at once, so timing can show a length but not where the contents
    // differ.
    if (a.size() != b.size())
        return false;
    if (a.empty())
        return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digest_length = 0;
    // A failed digest throws instead of giving a text that would then be compared.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &digest_length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 digest is not available");
    }
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest_length * 2);
    for (unsigned int i = 0; i < digest_length; ++i) {
        // The high nibble is written first, so byte 0x9e gives "9e".
        hex += kHexDigits[digest[i] >> 4];
        hex += kHexDigits[digest[i] & 0x0f];
    }
    return hex;
}

bool PasswordMatchesDigest(std::string_view password, std::string_view stored_digest) {
    return ConstantTimeEquals(Md5Hex(password), stored_digest);
}

bool CheckLoginPassword(const TovUserManager& main_users, int user_id, std::string_view password,
                        std::string_view server_password) {
    // With no users loaded, user_id takes no part in the check.
    if (main_users.Users.IsEmpty())
        return ConstantTimeEquals(password, server_password);
    const TovUser* user = main_users.Users.FindUser(user_id);
    if (user == nullptr)
        return false;
    return PasswordMatchesDigest(password, user->Password);
}

}  // namespace users
