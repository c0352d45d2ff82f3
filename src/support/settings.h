#pragma once
// TAppSettings: the settings file AppPath + "ovwebserv.cfg" (INI form). Loaded once at
// start-up, before any other thread runs, into the process-wide AppSettings(); after that
// the server only reads it. The settings console is a separate process that loads, changes
// and saves the file.
//
// The server password and the database password are stored protected (AES-256-GCM with the
// per-installation key file beside the settings, see protected_secret.h); a plain value found
// in the file is read as it is and stored protected at the next Save.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/locale.h"

namespace support {

// The settings file cannot be written, or a protected password cannot be read back.
class ESettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What Load does with a protected password it cannot decrypt (key file lost or replaced).
enum class TUnreadableSecret {
    Raise,  // throw ESettingsError: the server must not run with a wrong password
    Keep,   // leave the field empty and write the stored text back unchanged on Save
};

struct TLanguage {
    std::string_view Code;  // "" for English
    std::string_view Name;  // resource name of the shown name
};
// The language table: 0 English (""), 1 Russian ("ru").
const std::vector<TLanguage>& Languages();

class TAppSettings {
public:
    // [General]
    std::string Language;   // "" English, "ru" Russian
    std::string Database;   // empty: no database
    bool RemoteDB = false;  // the path names a database on a server
    std::string Templates;  // print templates folder; empty: AppPath + "templates/"
    std::string DBUser = "sysdba";
    std::string DBPassword = "quillbrow";
    // [Server]
    int Port = 80;
    std::string Password;  // login password when the database defines no users
    int SessionTime = 0;   // idle minutes until a session ends; 0 never
    // The largest uploaded file in megabytes; a value below 1 in the file reads as the default.
    int MaxUploadSize = 50;
    // [Locale]
    TLocale Locale;

    // The settings file and the key file used by Load() and Save() without arguments.
    static std::string DefaultFileName();  // AppPath + "ovwebserv.cfg"
    static std::string KeyFileName(const std::string& settings_file_name);

    // Missing file: all defaults. Integers that do not read keep their defaults.
    void Load(TUnreadableSecret unreadable = TUnreadableSecret::Raise);
    void Load(const std::string& file_name,
              TUnreadableSecret unreadable = TUnreadableSecret::Raise);
    // Writes every key (unknown keys and sections of the loaded file stay), in one step.
    void Save();
    void Save(const std::string& file_name);

    // Templates as the settings file has it now. The settings console is another process, so
    // the running server takes a changed templates folder from the file (the one setting
    // that acts without a restart); other fields keep their values from Load. Thread-safe.
    std::string CurrentTemplates();

    // Index of Language in Languages(), -1 when the code is not in the table.
    int LanguageIndex() const;
    void SetLanguageIndex(int index);

    // True when a protected password of the loaded file could not be decrypted (Keep mode).
    bool PasswordUnreadable() const { return stored_password_.has_value(); }
    bool DBPasswordUnreadable() const { return stored_db_password_.has_value(); }
    // The caller has set a new value: stop writing the unreadable stored text back.
    void ForgetUnreadablePassword() { stored_password_.reset(); }
    void ForgetUnreadableDBPassword() { stored_db_password_.reset(); }

private:
    struct TLine {
        std::string Text;  // the line as read (comments, blank lines, unknown lines)
        std::string Key;   // empty unless a key line
        std::string Value;
    };
    struct TSection {
        std::string Name;
        std::vector<TLine> Lines;
    };
    void Parse(std::string_view content);
    std::string Serialize() const;
    const std::string* Find(std::string_view section, std::string_view key) const;
    // Sets a key's value in place, or adds the key at the end of its section.
    void Put(std::string_view section, std::string_view key, std::string value);
    std::string ReadSecret(std::string_view section, std::string_view key,
                           const std::string& key_file_name, TUnreadableSecret unreadable,
                           std::optional<std::string>& stored);
    static std::string WriteSecret(const std::string& plain,
                                   const std::optional<std::string>& stored,
                                   const std::string& key_file_name);

    // The file as loaded, kept so that Save writes back what the program does not know.
    std::vector<TLine> preamble_;
    std::vector<TSection> sections_;
    std::string loaded_file_;     // the file Load read; empty when none was read
    int64_t loaded_version_ = 0;  // its modification time (ns) when read
    std::optional<std::string> stored_password_;
    std::optional<std::string> stored_db_password_;
};

// The process-wide settings (created on first use with the defaults).
TAppSettings& AppSettings();

}  // namespace support
