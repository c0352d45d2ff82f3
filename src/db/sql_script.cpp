/*
 * Splits a script into statements in a single scan. Literals and comments are skipped, so a
 * terminator inside them never splits, and the trimmed text between terminators is emitted. SET
 * TERM statements switch the terminator and are never emitted. Text made only of blanks and
 * comments is dropped.
 */
#include "db/sql_script.h"

#include <cctype>

namespace db {

namespace {

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The new terminator when the statement is "SET TERM <t>", else empty.
std::string SetTermArgument(const std::string& statement) {
    std::string words;
    size_t pos = 0;
    // Both words must match case-insensitively, and each must be followed by a blank or the end:
    // "set term ^" yields "^", while "setterm ^" and "set terms" yield empty.
    for (const char* word : {"SET", "TERM"}) {
        while (pos < statement.size() && std::isspace(static_cast<unsigned char>(statement[pos])))
            ++pos;
        for (const char* c = word; *c; ++c, ++pos)
            if (pos >= statement.size() ||
                std::toupper(static_cast<unsigned char>(statement[pos])) != *c)
                return "";
        if (pos < statement.size() && !std::isspace(static_cast<unsigned char>(statement[pos])))
            return "";
    }
    return Trim(statement.substr(pos));
}

// Index just past a literal or comment starting at `pos`, or `pos` when none starts there.
size_t SkipQuotedOrComment(const std::string& script, size_t pos) {
    const char c = script[pos];
    if (c == '\'' || c == '"') {
        // A doubled quote inside a literal is an escaped quote: the search simply continues.
        const size_t close = script.find(c, pos + 1);
        // An unclosed literal runs to the end of the script, so no later terminator can split it.
        return close == std::string::npos ? script.size() : close + 1;
    }
    if (script.compare(pos, 2, "--") == 0) {
        const size_t end = script.find('\n', pos);
        return end == std::string::npos ? script.size() : end + 1;
    }
    if (script.compare(pos, 2, "/*") == 0) {
        const size_t end = script.find("*/", pos + 2);
        return end == std::string::npos ? script.size() : end + 2;
    }
    return pos;
}

// False when the text holds nothing but blanks and comments.
bool HasCode(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        // Only comments are skipped here; a quoted literal counts as code.
        if (text.compare(pos, 2, "--") == 0 || text.compare(pos, 2, "/*") == 0) {
            pos = SkipQuotedOrComment(text, pos);
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(text[pos])))
            return true;
        ++pos;
    }
    return false;
}

}  // namespace

std::vector<std::string> SplitSqlScript(const std::string& script) {
    std::vector<std::string> statements;
    std::string terminator = ";";
    size_t start = 0;
    size_t pos = 0;
    while (pos < script.size()) {
        const size_t skipped = SkipQuotedOrComment(script, pos);
        if (skipped != pos) {
            pos = skipped;
            continue;
        }
        // The terminator may be several characters long, so it is compared in full at each
        // position.
        if (script.compare(pos, terminator.size(), terminator) != 0) {
            ++pos;
            continue;
        }
        const std::string statement = Trim(script.substr(start, pos - start));
        pos += terminator.size();
        start = pos;
        // For example, "set term ^ ;" ends at ";" as "set term ^", so "^" becomes the terminator
        // and nothing is emitted.
        const std::string new_terminator = SetTermArgument(statement);
        if (!new_terminator.empty())
            terminator = new_terminator;
        else if (HasCode(statement))
            statements.push_back(statement);
    }
    const std::string rest = Trim(script.substr(start));
    // Text after the last terminator still counts as a statement, unless it is a SET TERM, which
    // has nothing left to affect.
    if (HasCode(rest) && SetTermArgument(rest).empty())
        statements.push_back(rest);
    return statements;
}

}  // namespace db
