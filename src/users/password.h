#pragma once
// Password checks of the login. The designer stores a user's password as the MD5 digest of
// its UTF-8 bytes, written as 32 lower-case hexadecimal digits; the server password of the
// settings is compared as it is. Both comparisons take the same time wherever the texts
// differ, so the answer's timing tells nothing about the stored value.

#include <string>
#include <string_view>

namespace users {

class TovUserManager;

// MD5 of the bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

// True when `password`'s digest equals `stored_digest` exactly.
bool PasswordMatchesDigest(std::string_view password, std::string_view stored_digest);

// The login's check against the manager loaded at start: with no users the password must
// equal the server password (exact; an empty setting accepts only the empty password);
// otherwise the user `user_id` must exist and the password must match its digest.
bool CheckLoginPassword(const TovUserManager& main_users, int user_id, std::string_view password,
                        std::string_view server_password);

}  // namespace users
