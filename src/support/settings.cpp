/*
 * Reads and writes the settings file as INI text, keeping each line's text so that comments, blank
 * lines and unknown keys survive a save. Parse splits the content into a preamble and sections of
 * lines, each holding its raw text plus key and value. Find and Put look up or change keys with
 * case-insensitive names, and Serialize writes the lines back. Load fills the public fields, with
 * defaults from a default-constructed TAppSettings, and decrypts the passwords; Save encrypts
 * them, puts every field back and writes the whole file atomically. The mutex guards the loaded
 * file name and its modification time, which CurrentTemplates uses to pick up a changed Templates
 * value.
 */
#include "support/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <utility>

#include "support/file_utils.h"
#include "support/folders.h"
#include "support/protected_secret.h"

namespace support {

namespace {

constexpr std::string_view kGeneral = "General";
constexpr std::string_view kServer = "Server";
constexpr std::string_view kLocale = "Locale";

std::string_view Trim(std::string_view text) {
    // "\r" counts as a blank so that a CRLF line loses its CR; "\n" never occurs because lines are
    // split on it.
    const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// INI names compare without regard to ASCII letter case, as INI readers always have.
bool SameName(std::string_view a, std::string_view b) {
    // The four-iterator std::equal is false when the lengths differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A decimal integer (optional sign, surrounding blanks allowed), or the default.
int ReadInteger(std::string_view text, int default_value) {
    text = Trim(text);
    // std::from_chars takes no "+", so one is skipped here. " 80 " gives 80, while "80x", empty
    // text or a value beyond int give the default.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return default_value;
    }
    return value;
}

// The file's modification time in nanoseconds, 0 when it does not exist.
int64_t FileVersion(const std::string& file_name) {
    // stat failing for any reason gives 0, which callers treat as "no file".
    struct stat info {};
    if (stat(file_name.c_str(), &info) != 0) {
        return 0;
    }
    // Seconds and nanoseconds of the modification time joined into one count.
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::mutex& TemplatesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string DirectoryOf(const std::string& file_name) {
    const size_t slash = file_name.rfind('/');
    // Keeps the trailing slash: "/etc/ovwebserv.cfg" gives "/etc/", and a bare name gives "./".
    return slash == std::string::npos ? std::string("./") : file_name.substr(0, slash + 1);
}

}  // namespace

const std::vector<TLanguage>& Languages() {
    // The row order defines the indexes of LanguageIndex and SetLanguageIndex; the empty code is
    // the first row.
    static const std::vector<TLanguage> languages = {{"", "rsenglish"}, {"ru", "rsrussian"}};
    return languages;
}

TAppSettings& AppSettings() {
    static TAppSettings settings;
    return settings;
}

std::string TAppSettings::DefaultFileName() {
    return AppPath() + "ovwebserv.cfg";
}

std::string TAppSettings::KeyFileName(const std::string& settings_file_name) {
    return DirectoryOf(settings_file_name) + "ovwebserv.key";
}

// -1 when Language matches no row.
int TAppSettings::LanguageIndex() const {
    const auto& languages = Languages();
    for (size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].Code == Language) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TAppSettings::SetLanguageIndex(int index) {
    if (index < 0 || index >= static_cast<int>(Languages().size())) {
        return;  // no row selected: the code stays as it is
    }
    Language = std::string(Languages()[static_cast<size_t>(index)].Code);
}

const std::string* TAppSettings::Find(std::string_view section, std::string_view key) const {
    // Sections are searched in file order, so with repeated sections or keys the first match wins.
    // Blank and comment lines have an empty Key and are skipped.
    for (const TSection& candidate : sections_) {
        if (!SameName(candidate.Name, section)) {
            continue;
        }
        for (const TLine& line : candidate.Lines) {
            if (!line.Key.empty() && SameName(line.Key, key)) {
                return &line.Value;
            }
        }
    }
    return nullptr;
}

// Changes the first matching key in the first matching section, and creates the section at the end
// when it is missing.
void TAppSettings::Put(std::string_view section, std::string_view key, std::string value) {
    auto found = std::find_if(sections_.begin(), sections_.end(),
                              [&](const TSection& s) { return SameName(s.Name, section); });
    if (found == sections_.end()) {
        sections_.push_back(TSection{std::string(section), {}});
        found = std::prev(sections_.end());
    }
    std::vector<TLine>& lines = found->Lines;
    for (TLine& line : lines) {
        if (!line.Key.empty() && SameName(line.Key, key)) {
            line.Value = std::move(value);
            // The line is rebuilt as "key=value", so its original spacing is lost; the key keeps
            // its spelling from the file.
            line.Text = line.Key + "=" + line.Value;
            return;
        }
    }
    // A new key goes after the section's last non-blank line.
    auto position = lines.end();
    // Steps back over trailing blank lines so they stay between this section and the next. With
    // lines "a=1", "", "", the new key goes in at index 1.
    while (position != lines.begin() && Trim(std::prev(position)->Text).empty()) {
        --position;
    }
    std::string text = std::string(key) + "=" + value;
    lines.insert(position, TLine{std::move(text), std::string(key), std::move(value)});
}

void TAppSettings::Parse(std::string_view content) {
    // Windows editors start a UTF-8 file with a byte-order mark; it is no part of the first line.
    if (content.starts_with("\xEF\xBB\xBF")) {
        content.remove_prefix(3);
    }
    preamble_.clear();
    sections_.clear();
    // Lines before the first header belong to the preamble.
    std::vector<TLine>* current = &preamble_;
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view raw = content.substr(0, end);
        // The last line may lack a newline; npos then takes the rest.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (raw.ends_with('\r')) {
            raw.remove_suffix(1);
        }
        const std::string_view trimmed = Trim(raw);
        // "[ Server ]" gives the section "Server"; its header line text is not kept and is rebuilt
        // by Serialize.
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            sections_.push_back(
                TSection{std::string(Trim(trimmed.substr(1, trimmed.size() - 2))), {}});
            // Taken after push_back because adding a section may move the earlier ones.
            current = &sections_.back().Lines;
            continue;
        }
        TLine line{std::string(raw), "", ""};
        const size_t equals = trimmed.find('=');
        // Lines starting with ";" or "#" never become keys, even when they contain "=". A line
        // starting with "=" has no key either.
        const bool comment = !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
        if (!comment && equals != std::string_view::npos && equals > 0) {
            line.Key = std::string(Trim(trimmed.substr(0, equals)));
            line.Value = std::string(Trim(trimmed.substr(equals + 1)));
        }
        current->push_back(std::move(line));
    }
}

// Every line ends in "\n", so a CRLF file is written back with LF endings and without its
// byte-order mark.
std::string TAppSettings::Serialize() const {
    std::string out;
    for (const TLine& line : preamble_) {
        out += line.Text + "\n";
    }
    for (const TSection& section : sections_) {
        out += "[" + section.Name + "]\n";
        for (const TLine& line : section.Lines) {
            out += line.Text + "\n";
        }
    }
    return out;
}

// Returns the plain password, or "" when the key is absent. When decryption fails and the caller
// did not ask to raise, the raw stored text is kept in `stored` and "" is returned, so that Save
// writes it back unchanged.
std::string TAppSettings::ReadSecret(std::string_view section, std::string_view key,
                                     const std::string& key_file_name, TUnreadableSecret unreadable,
                                     std::optional<std::string>& stored) {
    stored.reset();
    const std::string* value = Find(section, key);
    if (value == nullptr) {
        return "";
    }
    try {
        return UnprotectSecret(*value, key_file_name);
    } catch (const ESecretError& error) {
        if (unreadable == TUnreadableSecret::Raise) {
            throw ESettingsError(std::string(key) + ": " + error.what());
        }
        stored = *value;
        return "";
    }
}

// A kept unreadable value wins over `plain`. An empty password is stored as an empty value, not
// encrypted.
std::string TAppSettings::WriteSecret(const std::string& plain,
                                      const std::optional<std::string>& stored,
                                      const std::string& key_file_name) {
    if (stored) {
        return *stored;  // could not be read: keep it as it was
    }
    if (plain.empty()) {
        return "";
    }
    try {
        return ProtectSecret(plain, key_file_name);
    } catch (const ESecretError& error) {
        throw ESettingsError(error.what());
    }
}

void TAppSettings::Load(TUnreadableSecret unreadable) {
    Load(DefaultFileName(), unreadable);
}

void TAppSettings::Load(const std::string& file_name, TUnreadableSecret unreadable) {
    std::string content;
    // The version is taken before the read; a change in between leaves an older version, so
    // CurrentTemplates re-reads later.
    const int64_t version = FileVersion(file_name);
    if (FileExists(file_name)) {
        content = ReadFileBytes(file_name);
    }
    Parse(content);
    {
        const std::lock_guard lock(TemplatesMutex());
        loaded_file_ = file_name;
        loaded_version_ = version;
    }
    stored_password_.reset();
    stored_db_password_.reset();
    // The defaults come from a fresh object.
    const TAppSettings defaults;
    const auto text = [&](std::string_view section, std::string_view key,
                          const std::string& default_value) {
        const std::string* value = Find(section, key);
        return value ? *value : default_value;
    };
    const auto integer = [&](std::string_view section, std::string_view key, int default_value) {
        const std::string* value = Find(section, key);
        return value ? ReadInteger(*value, default_value) : default_value;
    };
    Language = text(kGeneral, "Language", defaults.Language);
    Database = text(kGeneral, "Database", defaults.Database);
    // True only when the value starts with "1".
    RemoteDB = text(kGeneral, "RemoteDB", "0").starts_with('1');
    Templates = text(kGeneral, "Templates", defaults.Templates);
    DBUser = text(kGeneral, "DBUser", defaults.DBUser);
    Port = integer(kServer, "Port", defaults.Port);
    SessionTime = integer(kServer, "Session time", defaults.SessionTime);
    MaxUploadSize = integer(kServer, "MaxUploadSize", defaults.MaxUploadSize);
    if (MaxUploadSize < 1) {
        MaxUploadSize = defaults.MaxUploadSize;  // no upload limit of zero or less
    }
    Locale.ShortDateFormat = text(kLocale, "ShortDateFormat", defaults.Locale.ShortDateFormat);
    Locale.LongTimeFormat = text(kLocale, "LongTimeFormat", defaults.Locale.LongTimeFormat);
    const std::string separator = text(kLocale, "DecimalSeparator", "");
    // Only the first character is used; an empty value gives the default.
    Locale.DecimalSeparator = separator.empty() ? defaults.Locale.DecimalSeparator : separator[0];

    const std::string key_file = KeyFileName(file_name);
    Password = ReadSecret(kServer, "Password", key_file, unreadable, stored_password_);
    // Unlike Password, a missing DBPassword keeps the default instead of "".
    DBPassword =
        Find(kGeneral, "DBPassword") == nullptr
            ? defaults.DBPassword
            : ReadSecret(kGeneral, "DBPassword", key_file, unreadable, stored_db_password_);
}

// Re-reads only the Templates key, and only after Load or Save has recorded a file and its
// modification time has changed. A file that has gone missing keeps the current value.
std::string TAppSettings::CurrentTemplates() {
    const std::lock_guard lock(TemplatesMutex());
    if (loaded_file_.empty()) {
        return Templates;
    }
    const int64_t version = FileVersion(loaded_file_);
    if (version == loaded_version_ || version == 0) {
        return Templates;
    }
    try {
        // A separate object, so that this one's parsed lines and other fields stay as they are.
        TAppSettings current;
        current.Parse(ReadFileBytes(loaded_file_));
        const std::string* templates = current.Find(kGeneral, "Templates");
        Templates = templates ? *templates : "";
        loaded_version_ = version;
    } catch (const EFileError&) {
        // Caught mid-replace or unreadable: keep the value we have, try again next time.
    }
    return Templates;
}

void TAppSettings::Save() {
    Save(DefaultFileName());
}

void TAppSettings::Save(const std::string& file_name) {
    const std::string key_file = KeyFileName(file_name);
    // Encrypt first: a failure must leave the file as it was.
    std::string password = WriteSecret(Password, stored_password_, key_file);
    std::string db_password = WriteSecret(DBPassword, stored_db_password_, key_file);
    // Keys already in the file keep their place; missing ones are appended in this order within
    // their section.
    Put(kGeneral, "Language", Language);
    Put(kGeneral, "Database", Database);
    Put(kGeneral, "RemoteDB", RemoteDB ? "1" : "0");
    Put(kGeneral, "Templates", Templates);
    Put(kGeneral, "DBUser", DBUser);
    Put(kGeneral, "DBPassword", std::move(db_password));
    Put(kServer, "Port", std::to_string(Port));
    Put(kServer, "Password", std::move(password));
    Put(kServer, "Session time", std::to_string(SessionTime));
    Put(kServer, "MaxUploadSize", std::to_string(MaxUploadSize));
    Put(kLocale, "ShortDateFormat", Locale.ShortDateFormat);
    Put(kLocale, "LongTimeFormat", Locale.LongTimeFormat);
    Put(kLocale, "DecimalSeparator", std::string(1, Locale.DecimalSeparator));
    try {
        // Serialize includes every line from the last Parse, so unknown keys and comments are
        // written back.
        WriteFileAtomically(file_name, Serialize());
    } catch (const EFileError& error) {
        throw ESettingsError(error.what());
    }
    // Records the new modification time, so this object's own save does not cause CurrentTemplates
    // to re-read.
    const std::lock_guard lock(TemplatesMutex());
    loaded_file_ = file_name;
    loaded_version_ = FileVersion(file_name);
}

}  // namespace support
