#pragma once
// Translations of the resource strings (strconsts.h) from gettext .po files.

#include <string>
#include <string_view>
#include <vector>

namespace support {

struct TPoEntry {
    std::vector<std::string> References;  // the words of its "#:" comments
    std::string Context;                  // msgctxt
    std::string MsgId;
    std::string MsgStr;  // msgstr, or msgstr[0] of a plural entry
};

// The entries of a .po text (the header entry with an empty msgid included). Lines it does
// not understand are skipped.
std::vector<TPoEntry> ParsePo(std::string_view text);

// Applies entries to the resource strings: an entry names its text by "strconsts.<name>" in a
// reference (or its msgctxt), else it translates every text whose English wording is its
// msgid. An empty msgstr keeps the English text. Returns the number of texts replaced.
int ApplyTranslation(const std::vector<TPoEntry>& entries);

// Reads AppPath + "languages/ovwebserv.<code>.po" and applies it. An empty code or a missing
// file leaves the texts English. Call once at start-up, before other threads run.
void LoadTranslation(const std::string& code);

}  // namespace support
