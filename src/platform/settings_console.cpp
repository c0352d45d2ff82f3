/*
 * Implements the console settings command. It loads the saved settings, applies each Key=Value
 * argument through a table of keys, prints every setting and saves the file. Keys() maps each
 * case-insensitive name, and its optional alias, to an Apply function that either changes
 * TAppSettings or returns the reason for refusing. ApplyArguments stops at the first refusal, so
 * nothing is saved unless every argument fits. RunSettingsConsole keeps a copy taken right after
 * loading and compares it with the result to decide whether to print the restart warning.
 */
#include "platform/settings_console.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>

#include "support/settings.h"
#include "support/strconsts.h"
#include "support/translation.h"

namespace platform {

namespace {

using support::TAppSettings;

constexpr int kMaxSessionTime = 100000;  // the dialog's bound
constexpr int kMaxPort = 65535;
constexpr std::string_view kProductName = "Orvella Server 1.6 (2016.05.06)";

// Case-insensitive equality of whole words. The four-iterator std::equal also requires equal
// lengths, so "Port" does not match "Ports".
bool SameWord(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Accepts only a text that is entirely a decimal int. "1.5" stops at the dot, from_chars rejects
// "+5" and " 5", and values that overflow int or fall outside [low, high] are refused.
std::optional<int> ReadInteger(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        return std::nullopt;
    }
    return value;
}

// Words are compared case-insensitively, so "TRUE" and "Off" are accepted. Anything else gives
// nullopt, and the key refuses it.
std::optional<bool> ReadBoolean(std::string_view text) {
    for (std::string_view word : {"1", "true", "yes", "on"}) {
        if (SameWord(text, word)) {
            return true;
        }
    }
    for (std::string_view word : {"0", "false", "no", "off"}) {
        if (SameWord(text, word)) {
            return false;
        }
    }
    return std::nullopt;
}

// One settable key: how to apply a value (an error text when the value does not fit).
struct TKey {
    // The name is both the match key and the spelling used in messages. Alias is one more accepted
    // spelling when it is not empty.
    std::string_view Name;
    std::string_view Alias;
    // A secret key may be given without "=", which reads its value from the input, and its value
    // is never repeated in error messages.
    bool Secret;
    // Returns nullopt on success, or a reason that ApplyArguments appends to the error text.
    std::function<std::optional<std::string>(TAppSettings&, const std::string&)> Apply;
};

// Matches the code exactly, case included, and stores its position in support::Languages() rather
// than the text. An unknown code such as "de" leaves the settings unchanged.
std::optional<std::string> SetLanguage(TAppSettings& settings, const std::string& value) {
    const auto& languages = support::Languages();
    for (size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].Code == value) {
            settings.SetLanguageIndex(static_cast<int>(i));
            return std::nullopt;
        }
    }
    return "is not a known language (use an empty value for English or \"ru\" for Russian)";
}

// Builds an Apply function for an int member. The pointer-to-member lets one lambda serve Port,
// SessionTime and MaxUploadSize, each with its own bounds, which also appear in the error text,
// e.g. "must be a whole number from 1 to 65535".
auto IntegerKey(int TAppSettings::*field, int low, int high) {
    return [field, low, high](TAppSettings& settings,
                              const std::string& value) -> std::optional<std::string> {
        const std::optional<int> number = ReadInteger(value, low, high);
        if (!number) {
            return "must be a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high);
        }
        settings.*field = *number;
        return std::nullopt;
    };
}

// Any text is taken, including an empty one. For Templates, an empty value makes TemplatesPath
// fall back to AppPath + "templates/".
auto TextKey(std::string TAppSettings::*field) {
    return [field](TAppSettings& settings, const std::string& value) -> std::optional<std::string> {
        settings.*field = value;
        return std::nullopt;
    };
}

auto LocaleTextKey(std::string support::TLocale::*field) {
    return [field](TAppSettings& settings, const std::string& value) -> std::optional<std::string> {
        // Unlike the plain text keys, locale formats cannot be blanked.
        if (value.empty()) {
            return std::string("must not be empty");
        }
        settings.Locale.*field = value;
        return std::nullopt;
    };
}

// Built once, on first use. This order is FindKey's search order and is independent of the order
// in which Show prints.
const std::vector<TKey>& Keys() {
    static const std::vector<TKey> keys = {
        {"Language", "", false, SetLanguage},
        {"Database", "", false, TextKey(&TAppSettings::Database)},
        {"RemoteDB", "", false,
         [](TAppSettings& settings, const std::string& value) -> std::optional<std::string> {
             // Any word ReadBoolean knows is taken, but the message names only 1 and 0, the form
             // Show writes back.
             const std::optional<bool> flag = ReadBoolean(value);
             if (!flag) {
                 return std::string("must be 1 or 0");
             }
             settings.RemoteDB = *flag;
             return std::nullopt;
         }},
        {"Templates", "", false, TextKey(&TAppSettings::Templates)},
        {"DBUser", "", false, TextKey(&TAppSettings::DBUser)},
        {"DBPassword", "", true,
         [](TAppSettings& settings, const std::string& value) -> std::optional<std::string> {
             // Load keeps a value it cannot read (TUnreadableSecret::Keep). Setting a new value is
             // the way out of that state, and ForgetUnreadableDBPassword follows it.
             settings.DBPassword = value;
             settings.ForgetUnreadableDBPassword();
             return std::nullopt;
         }},
        {"Port", "", false, IntegerKey(&TAppSettings::Port, 1, kMaxPort)},
        {"Password", "", true,
         [](TAppSettings& settings, const std::string& value) -> std::optional<std::string> {
             // Same handling as DBPassword, for the server password.
             settings.Password = value;
             settings.ForgetUnreadablePassword();
             return std::nullopt;
         }},
        {"Session time", "SessionTime", false,
         IntegerKey(&TAppSettings::SessionTime, 0, kMaxSessionTime)},
        {"MaxUploadSize", "", false,
         IntegerKey(&TAppSettings::MaxUploadSize, 1, std::numeric_limits<int>::max())},
        {"ShortDateFormat", "", false, LocaleTextKey(&support::TLocale::ShortDateFormat)},
        {"LongTimeFormat", "", false, LocaleTextKey(&support::TLocale::LongTimeFormat)},
        {"DecimalSeparator", "", false,
         [](TAppSettings& settings, const std::string& value) -> std::optional<std::string> {
             // Exactly one byte is accepted. ",," and an empty value are refused, and so is a
             // UTF-8 character of more than one byte.
             if (value.size() != 1) {
                 return std::string("must be one character");
             }
             settings.Locale.DecimalSeparator = value[0];
             return std::nullopt;
         }},
    };
    return keys;
}

// Linear search over the static table, so the returned pointer stays valid for the whole run.
// "sessiontime" and "session time" find the same key.
const TKey* FindKey(std::string_view name) {
    for (const TKey& key : Keys()) {
        if (SameWord(key.Name, name) || (!key.Alias.empty() && SameWord(key.Alias, name))) {
            return &key;
        }
    }
    return nullptr;
}

// An unreadable secret gets an explanation instead of a value. A set secret always shows as eight
// stars, so its length is not revealed, and an unset one shows as empty.
std::string Masked(const std::string& secret, bool unreadable) {
    if (unreadable) {
        return "(cannot be read with this installation's key: set it again)";
    }
    return secret.empty() ? "" : "********";
}

void Show(const TAppSettings& settings, std::ostream& out) {
    using support::Tr;
    namespace rs = support::rs;
    // The index picks the label printed after the raw Language text: 0 for English, 1 for Russian,
    // and "?" for any other value.
    const int language = settings.LanguageIndex();
    out << "# " << kProductName << " - " << Tr(rs::about) << "\n"
        << "# " << Tr(rs::settings) << ": " << TAppSettings::DefaultFileName() << "\n"
        << "[General]\n"
        << "Language=" << settings.Language << "  ("
        << (language == 1   ? Tr(rs::russian)
            : language == 0 ? Tr(rs::english)
                            : "?")
        << ")\n"
        << "Database=" << settings.Database << "\n"
        << "RemoteDB=" << (settings.RemoteDB ? "1" : "0") << "\n"
        << "Templates=" << settings.Templates << "\n"
        << "DBUser=" << settings.DBUser << "\n"
        << "DBPassword=" << Masked(settings.DBPassword, settings.DBPasswordUnreadable()) << "\n"
        << "[Server]\n"
        << "Port=" << settings.Port << "\n"
        << "Password=" << Masked(settings.Password, settings.PasswordUnreadable()) << "\n"
        << "Session time=" << settings.SessionTime << "\n"
        << "MaxUploadSize=" << settings.MaxUploadSize << "\n"
        << "[Locale]\n"
        << "ShortDateFormat=" << settings.Locale.ShortDateFormat << "\n"
        << "LongTimeFormat=" << settings.Locale.LongTimeFormat << "\n"
        << "DecimalSeparator=" << settings.Locale.DecimalSeparator << "\n";
}

// The settings the running server only takes up at its next start (all but the templates
// folder, which is read on every use).
bool NeedsRestart(const TAppSettings& before, const TAppSettings& after) {
    // Compares the saved fields one by one, so setting a value it already has, like Port=8080 on a
    // file with 8080, gives no warning.
    return before.Database != after.Database || before.Port != after.Port ||
           before.Password != after.Password || before.SessionTime != after.SessionTime ||
           before.MaxUploadSize != after.MaxUploadSize || before.Language != after.Language ||
           before.RemoteDB != after.RemoteDB || before.DBUser != after.DBUser ||
           before.DBPassword != after.DBPassword ||
           before.Locale.ShortDateFormat != after.Locale.ShortDateFormat ||
           before.Locale.LongTimeFormat != after.Locale.LongTimeFormat ||
           before.Locale.DecimalSeparator != after.Locale.DecimalSeparator;
}

// Applies every argument to `settings`; false (with the reason on err) at the first refused
// one.
bool ApplyArguments(const std::vector<std::string>& arguments, std::istream& in,
                    TAppSettings& settings, std::ostream& err) {
    // Arguments are applied in order to the same settings, so a later argument for the same key
    // wins.
    for (const std::string& argument : arguments) {
        // Only the first "=" splits, so a value may itself contain "=". Without one, the whole
        // argument is the name.
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const TKey* key = FindKey(name);
        if (key == nullptr) {
            err << "Unknown setting \"" << name << "\". Known settings: Language, Database, "
                << "RemoteDB, Templates, DBUser, DBPassword, Port, Password, \"Session time\" "
                << "(or SessionTime), MaxUploadSize, ShortDateFormat, LongTimeFormat, "
                << "DecimalSeparator.\n";
            return false;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (!key->Secret || !std::getline(in, value)) {
            err << "Setting \"" << key->Name << "\" needs a value: " << key->Name << "=VALUE\n";
            return false;
        }
        // Drops one trailing CR, as left by a CR LF line of piped input.
        if (!value.empty() && value.back() == '\r') {
            value.pop_back();
        }
        if (const std::optional<std::string> problem = key->Apply(settings, value)) {
            // A secret value is named only as "given", so a refused password never reaches the
            // error output.
            err << "Setting \"" << key->Name << "\": the value "
                << (key->Secret ? std::string("given") : "\"" + value + "\"") << " " << *problem
                << ".\n";
            return false;
        }
    }
    return true;
}

}  // namespace

int RunSettingsConsole(const std::vector<std::string>& arguments, std::istream& in,
                       std::ostream& out, std::ostream& err) {
    TAppSettings settings;
    try {
        // Keep: an unreadable password must not stop the user from setting a new one.
        settings.Load(support::TUnreadableSecret::Keep);
    } catch (const std::exception& error) {
        err << error.what() << "\n";
        return 1;
    }
    // Messages follow the language saved in the file, not one set by the arguments, because the
    // translation is loaded before they are applied.
    support::LoadTranslation(settings.Language);
    // The copy is taken after loading and before any argument, so NeedsRestart sees exactly what
    // this run changed.
    const TAppSettings before = settings;
    if (!ApplyArguments(arguments, in, settings, err)) {
        // Returns before Show and Save, so a refused run prints nothing to out and leaves the file
        // as it was.
        return 2;
    }
    Show(settings, out);
    if (arguments.empty()) {
        return 0;  // only shown, as a dialog closed with Cancel
    }
    // This is only a warning; the values are saved either way.
    if (NeedsRestart(before, settings)) {
        out << support::Tr(support::rs::warning) << ": " << support::Tr(support::rs::settingsmsg)
            << "\n";
    }
    try {
        settings.Save();
    } catch (const std::exception& error) {
        err << support::Tr(support::rs::error) << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace platform
