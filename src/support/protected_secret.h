#pragma once
// Protected form of the passwords in the settings file: AES-256-GCM with a random key kept in
// a per-installation key file (mode 0600) beside the settings. The stored text is
// kProtectedPrefix + base64(nonce | cipher text | tag); anything else is a plain value.

#include <stdexcept>
#include <string>
#include <string_view>

namespace support {

inline constexpr std::string_view kProtectedPrefix = "aes256gcm:";

// The key file is missing or unreadable, or a protected value does not decrypt with it.
// The message never contains the secret.
class ESecretError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool IsProtectedSecret(std::string_view stored);

// The protected form of `plain`; creates the key file (0600) when it does not exist yet.
std::string ProtectSecret(const std::string& plain, const std::string& key_file_name);

// The plain text of a protected value, or `stored` unchanged when it is a plain value.
// Throws ESecretError when a protected value cannot be decrypted (never returns garbage).
std::string UnprotectSecret(const std::string& stored, const std::string& key_file_name);

}  // namespace support
