#pragma once
// The console form of the settings dialog: `ovwebserv settings [Key=Value ...]`.
// Shows every setting of AppPath + "ovwebserv.cfg" (passwords masked), applies the given
// values with the dialog's rules and saves the file. A password given as a bare key
// ("Password") is read from the first line of the input instead of the command line, where
// other local users could see it.

#include <iosfwd>
#include <string>
#include <vector>

namespace platform {

// Exit status: 0 done, 1 the file could not be read or written, 2 a refused argument (then
// nothing is written).
int RunSettingsConsole(const std::vector<std::string>& arguments, std::istream& in,
                       std::ostream& out, std::ostream& err);

}  // namespace platform
