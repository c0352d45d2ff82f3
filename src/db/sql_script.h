#pragma once
// Splitting an SQL script into statements.

#include <string>
#include <vector>

namespace db {

// The statements of a script, trimmed, without their terminators and without empty ones. A
// terminator counts only outside '...' and "..." literals and -- and /* */ comments.
// "SET TERM <t>" (itself ended by the current terminator) changes the terminator, so that
// procedure and trigger bodies holding ";" can be written as in isql scripts.
std::vector<std::string> SplitSqlScript(const std::string& script);

}  // namespace db
