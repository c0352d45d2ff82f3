/*
 * Reads gettext .po text into entries and applies them to the program's resource strings.
 * TPoParser walks the text line by line, builds one entry at a time, and flushes it to its list
 * when the next entry starts or the text ends. ApplyTranslation then makes two passes. The first
 * applies entries that name a resource through a "strconsts." reference or context. The second
 * matches the remaining entries by their English msgid, without overwriting a text already set.
 * LoadTranslation ties file reading, parsing and applying together.
 */
#include "support/translation.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "support/file_utils.h"
#include "support/folders.h"
#include "support/strconsts.h"

namespace support {

namespace {

constexpr std::string_view kUnitPrefix = "strconsts.";

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The contents of one quoted PO string ("...") with its escapes resolved.
std::string Unquote(std::string_view quoted) {
    // Anything not wrapped in quotes after trimming gives an empty string, so a malformed value
    // appends nothing.
    quoted = TrimRight(TrimLeft(quoted));
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
        return "";
    }
    quoted = quoted.substr(1, quoted.size() - 2);
    std::string out;
    for (size_t i = 0; i < quoted.size(); ++i) {
        // A backslash as the very last character is kept as it is, since nothing follows it to
        // escape.
        if (quoted[i] != '\\' || i + 1 == quoted.size()) {
            out += quoted[i];
            continue;
        }
        const char escaped = quoted[++i];
        switch (escaped) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            default:
                out += escaped;
                break;  // \" \\ and anything else stand for themselves
        }
    }
    return out;
}

// Selects the field that the following quoted continuation lines append to; None makes them
// ignored.
enum class TField { None, Context, Id, IdPlural, Str, StrOther };

// Parses the PO text line by line; an entry ends where the next one's comments or msgid begin.
class TPoParser {
public:
    std::vector<TPoEntry> Run(std::string_view text) {
        while (!text.empty()) {
            const size_t end = text.find('\n');
            const std::string_view line = TrimLeft(TrimRight(text.substr(0, end)));
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            Line(line);
        }
        // Flushes the last entry, because no following comment or msgid would end it.
        Flush();
        return std::move(entries_);
    }

private:
    void Line(std::string_view line) {
        if (line.starts_with("#~")) {
            return;  // an obsolete entry
        }
        if (line.starts_with('#')) {
            // A comment after a msgid starts the next entry, so the current one is flushed first;
            // the "#:" references then go to the new entry.
            if (has_msgid_) {
                Flush();
            }
            if (line.starts_with("#:")) {
                AddReferences(line.substr(2));
            }
            return;
        }
        // A line starting with a quote continues the last keyword's string: msgid "" followed by
        // "Ex" and "it" gives "Exit".
        if (line.starts_with('"')) {
            Append(Unquote(line));
            return;
        }
        Keyword(line);
    }

    void Keyword(std::string_view line) {
        const size_t blank = line.find_first_of(" \t");
        const std::string_view keyword = line.substr(0, blank);
        const std::string value =
            blank == std::string_view::npos ? std::string() : Unquote(line.substr(blank));
        // A msgctxt or a second msgid starts a new entry, flushing the current one only when it
        // has a msgid, so references and a context gathered before the first msgid stay with it.
        if (keyword == "msgctxt" || (keyword == "msgid" && has_msgid_)) {
            if (has_msgid_) {
                Flush();
            }
        }
        if (keyword == "msgctxt") {
            field_ = TField::Context;
        } else if (keyword == "msgid") {
            field_ = TField::Id;
            has_msgid_ = true;
        } else if (keyword == "msgid_plural") {
            field_ = TField::IdPlural;
        } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
            field_ = TField::Str;
        } else if (keyword.starts_with("msgstr[")) {
            field_ = TField::StrOther;
        } else {
            // An unknown keyword selects None, so its continuation lines are dropped as well.
            field_ = TField::None;
            return;
        }
        Append(value);
    }

    void Append(const std::string& value) {
        switch (field_) {
            case TField::Context:
                current_.Context += value;
                break;
            case TField::Id:
                current_.MsgId += value;
                break;
            case TField::Str:
                current_.MsgStr += value;
                break;
            default:
                break;
        }
    }

    void AddReferences(std::string_view words) {
        while (true) {
            words = TrimLeft(words);
            if (words.empty()) {
                return;
            }
            const size_t end = words.find_first_of(" \t");
            // References are split on blanks and tabs, so "#: strconsts.rsok other.place" gives
            // two words.
            current_.References.emplace_back(words.substr(0, end));
            if (end == std::string_view::npos) {
                return;
            }
            words.remove_prefix(end);
        }
    }

    void Flush() {
        // Gathered comments with no msgid after them are dropped; the state is reset either way.
        if (has_msgid_) {
            entries_.push_back(std::move(current_));
        }
        current_ = TPoEntry{};
        has_msgid_ = false;
        field_ = TField::None;
    }

    std::vector<TPoEntry> entries_;
    TPoEntry current_;
    bool has_msgid_ = false;
    TField field_ = TField::None;
};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The byte goes through unsigned char because std::tolower is undefined for negative
        // values other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The resource names an entry names: "strconsts.<name>" in a reference or its context.
// Generated files may add ":<line>" to a reference.
std::vector<std::string> NamedResources(const TPoEntry& entry) {
    std::vector<std::string> names;
    auto consider = [&](std::string_view word) {
        std::string lower = Lower(word);
        // The match ignores case: the prefix is removed from the lower-cased word, and anything
        // from the first colon on is cut, so "Strconsts.RsOK:12" gives "rsok".
        if (!std::string_view(lower).starts_with(kUnitPrefix)) {
            return;
        }
        std::string name = lower.substr(kUnitPrefix.size());
        name = name.substr(0, name.find(':'));
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
    };
    for (const std::string& reference : entry.References) {
        consider(reference);
    }
    // The context is checked after the references, so its name comes last in the list.
    consider(entry.Context);
    return names;
}

bool IsKnownName(std::string_view name) {
    for (const TResourceString* text : AllResourceStrings()) {
        if (text->Name == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<TPoEntry> ParsePo(std::string_view text) {
    return TPoParser().Run(text);
}

int ApplyTranslation(const std::vector<TPoEntry>& entries) {
    // Names set so far; because this is a set, a text counts once toward the result, whichever
    // pass set it.
    std::set<std::string_view> translated;
    // Identifiers first: they decide even where an English wording is shared (Login).
    for (const TPoEntry& entry : entries) {
        if (entry.MsgId.empty() || entry.MsgStr.empty()) {
            continue;
        }
        // A name is applied only to the resource string with exactly that name, and only a
        // SetTranslation call that reports success counts.
        for (const std::string& name : NamedResources(entry)) {
            for (const TResourceString* text : AllResourceStrings()) {
                if (text->Name == name && SetTranslation(text->Name, entry.MsgStr)) {
                    translated.insert(text->Name);
                }
            }
        }
    }
    for (const TPoEntry& entry : entries) {
        const std::vector<std::string> names = NamedResources(entry);
        // An entry that names any known resource is skipped in this pass, while an entry whose
        // names are all unknown falls back to its English msgid.
        if (entry.MsgId.empty() || entry.MsgStr.empty() ||
            std::any_of(names.begin(), names.end(), IsKnownName)) {
            continue;
        }
        for (const TResourceString* text : AllResourceStrings()) {
            // Texts already set are left alone, so a text translated through its reference is not
            // overwritten by an entry that merely shares its English wording; among entries with
            // the same msgid, the first one wins.
            if (text->English == entry.MsgId && !translated.contains(text->Name) &&
                SetTranslation(text->Name, entry.MsgStr)) {
                translated.insert(text->Name);
            }
        }
    }
    // The count is of distinct texts, not of entries.
    return static_cast<int>(translated.size());
}

void LoadTranslation(const std::string& code) {
    if (code.empty()) {
        return;
    }
    // The code is inserted into the file name as given: "ru" reads languages/ovwebserv.ru.po
    // appended to AppPath.
    const std::string file_name = AppPath() + "languages/ovwebserv." + code + ".po";
    if (!FileExists(file_name)) {
        return;
    }
    // The count that ApplyTranslation returns is not used here.
    ApplyTranslation(ParsePo(ReadFileBytes(file_name)));
}

}  // namespace support
