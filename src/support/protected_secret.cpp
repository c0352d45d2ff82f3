/*
 * Encrypts and decrypts the settings passwords with AES-256-GCM, using a 32-byte key kept in a
 * file. ProtectSecret reads the key, or creates it with O_EXCL so that only one process writes it.
 * It draws a fresh nonce, encrypts with fixed associated data, and returns the prefix plus the
 * base64 of nonce, cipher text and tag. UnprotectSecret passes plain values through, splits the
 * decoded bytes back into those three parts, and relies on the GCM tag check to reject a wrong key
 * or changed text. Key, random and cipher failures are raised as ESecretError.
 */
#include "support/protected_secret.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace support {

namespace {

// 32 bytes is the key length of AES-256.
constexpr size_t kKeySize = 32;
// 12 bytes is the default GCM nonce length, so no length has to be set on the context.
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// Binds the cipher text to its purpose, so a value cannot be moved into another role.
constexpr std::string_view kAssociatedData = "ovwebserv settings password v1";

using TKey = std::array<unsigned char, kKeySize>;
using TCipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The whole key file, or nothing when it does not exist. Throws on other errors.
std::optional<TKey> ReadKey(const std::string& key_file_name) {
    // Only a missing file counts as "no key"; any other open error, such as a denied permission,
    // throws.
    const int fd = open(key_file_name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        return std::nullopt;
    }
    if (fd < 0) {
        throw ESecretError("Cannot open the key file \"" + key_file_name +
                           "\": " + std::strerror(errno));
    }
    TKey key{};
    // One byte larger than a key: a longer file fills all 33 bytes, and the size check below
    // rejects it.
    std::array<unsigned char, kKeySize + 1> buffer{};
    size_t total = 0;
    ssize_t n = 0;
    // Loops over short reads; stops at end of file, on a read error, or once the buffer is full.
    while ((n = read(fd, buffer.data() + total, buffer.size() - total)) > 0) {
        total += static_cast<size_t>(n);
        if (total == buffer.size()) {
            break;
        }
    }
    close(fd);
    // An empty, short or long key file is refused rather than padded or cut.
    if (total != kKeySize) {
        throw ESecretError("The key file \"" + key_file_name + "\" is damaged");
    }
    std::memcpy(key.data(), buffer.data(), kKeySize);
    return key;
}

// The random key is drawn before the file exists, so a random-source failure leaves no empty key
// file behind.
TKey CreateKey(const std::string& key_file_name) {
    TKey key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        throw ESecretError("No random source for a new key");
    }
    // O_EXCL makes creation fail if the file exists, so two processes never both write a key; the
    // one that loses reads the other's key.
    const int fd = open(key_file_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        return *ReadKey(key_file_name);  // made by another process just now
    }
    if (fd < 0) {
        throw ESecretError("Cannot create the key file \"" + key_file_name +
                           "\": " + std::strerror(errno));
    }
    fchmod(fd, 0600);  // whatever the umask
    const bool written = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    const bool closed = close(fd) == 0;
    // A partly written key file is removed, so a later call creates a new one instead of failing
    // on a damaged file.
    if (!written || !closed) {
        unlink(key_file_name.c_str());
        throw ESecretError("Cannot write the key file \"" + key_file_name + "\"");
    }
    return key;
}

std::string Base64Encode(const std::vector<unsigned char>& bytes) {
    // Four characters per started group of 3 bytes, plus 1 for the terminating NUL that
    // EVP_EncodeBlock writes: 40 bytes give 56 + 1. The resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                       static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(length));
    return out;
}

std::optional<std::vector<unsigned char>> Base64Decode(std::string_view text) {
    // Only complete padded base64 is accepted, and empty text is refused.
    if (text.empty() || text.size() % 4 != 0) {
        return std::nullopt;
    }
    // Three bytes per four characters, before padding is removed.
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int length =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    if (length < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t padding = 0;
    // Counts the trailing "=": "QQ==" decodes to a length of 3 with 2 padding, leaving 1 byte.
    for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) {
        ++padding;
    }
    out.resize(static_cast<size_t>(length) - padding);
    return out;
}

// The unique_ptr frees the context on every exit, including the throws in the callers.
TCipherContext NewContext() {
    TCipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) {
        throw ESecretError("Out of memory for the cipher");
    }
    return context;
}

}  // namespace

// Checks only the prefix; whether the rest decodes is checked in UnprotectSecret.
bool IsProtectedSecret(std::string_view stored) {
    return stored.starts_with(kProtectedPrefix);
}

std::string ProtectSecret(const std::string& plain, const std::string& key_file_name) {
    const std::optional<TKey> existing = ReadKey(key_file_name);
    // The key file is read on every call and created only when it is missing.
    const TKey key = existing ? *existing : CreateKey(key_file_name);
    // GCM cipher text is as long as the plain text, so the tag starts at nonce + kNonceSize +
    // plain.size().
    std::vector<unsigned char> sealed(kNonceSize + plain.size() + kTagSize);
    unsigned char* nonce = sealed.data();
    unsigned char* cipher_text = nonce + kNonceSize;
    // A fresh nonce for each call, so the same password protected twice gives different stored
    // text.
    if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) {
        throw ESecretError("No random source for a nonce");
    }
    const TCipherContext context = NewContext();
    int length = 0;
    bool ok = EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1;
    // A null output pointer feeds kAssociatedData as associated data, which takes part in the tag
    // but is not stored.
    ok = ok && EVP_EncryptUpdate(context.get(), nullptr, &length,
                                 reinterpret_cast<const unsigned char*>(kAssociatedData.data()),
                                 static_cast<int>(kAssociatedData.size())) == 1;
    ok = ok && EVP_EncryptUpdate(context.get(), cipher_text, &length,
                                 reinterpret_cast<const unsigned char*>(plain.data()),
                                 static_cast<int>(plain.size())) == 1;
    // GCM writes no extra bytes here; the call completes the tag.
    ok = ok && EVP_EncryptFinal_ex(context.get(), cipher_text + length, &length) == 1;
    // The tag is read only after EncryptFinal, and is stored right after the cipher text.
    ok = ok && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                                   cipher_text + plain.size()) == 1;
    if (!ok) {
        throw ESecretError("Cannot protect the password");
    }
    return std::string(kProtectedPrefix) + Base64Encode(sealed);
}

std::string UnprotectSecret(const std::string& stored, const std::string& key_file_name) {
    // A value without the prefix is a plain password and needs no key file.
    if (!IsProtectedSecret(stored)) {
        return stored;
    }
    const std::optional<TKey> key = ReadKey(key_file_name);
    if (!key) {
        throw ESecretError("A password in the settings is protected, but the key file \"" +
                           key_file_name + "\" is missing; set the password again");
    }
    const auto sealed = Base64Decode(std::string_view(stored).substr(kProtectedPrefix.size()));
    // A valid value holds at least 12 + 16 = 28 bytes; an empty password gives exactly 28.
    if (!sealed || sealed->size() < kNonceSize + kTagSize) {
        throw ESecretError("A protected password in the settings is damaged");
    }
    const size_t text_size = sealed->size() - kNonceSize - kTagSize;
    const unsigned char* nonce = sealed->data();
    const unsigned char* cipher_text = nonce + kNonceSize;
    std::vector<unsigned char> tag(cipher_text + text_size, cipher_text + text_size + kTagSize);
    std::string plain(text_size, '\0');
    const TCipherContext context = NewContext();
    int length = 0;
    bool ok =
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1;
    ok = ok && EVP_DecryptUpdate(context.get(), nullptr, &length,
                                 reinterpret_cast<const unsigned char*>(kAssociatedData.data()),
                                 static_cast<int>(kAssociatedData.size())) == 1;
    ok = ok && EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()),
                                 &length, cipher_text, static_cast<int>(text_size)) == 1;
    // The expected tag must be set before DecryptFinal, which compares it.
    ok = ok && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                                   tag.data()) == 1;
    // The tag check: a wrong key or a changed value fails here instead of giving garbage.
    ok = ok &&
         EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length,
                             &length) == 1;
    if (!ok) {
        throw ESecretError("A protected password in the settings does not match the key file \"" +
                           key_file_name + "\"; set the password again");
    }
    // plain is filled by DecryptUpdate; it is returned only after the tag has matched.
    return plain;
}

}  // namespace support
