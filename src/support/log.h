#pragma once
// The error log AppPath + "server.log": one line per error, only appended, safe to call from
// any thread. A failure to write the log is swallowed (there is nowhere to report it).

#include <exception>
#include <string>
#include <string_view>

#include "support/locale.h"

namespace support {

// "<date> <time> (<class name>): <message>\r\n"; the class name of the exception without its
// namespace (EFileError, runtime_error).
void LogError(const std::exception& error);
void LogError(std::string_view class_name, std::string_view message);

// The exception's dynamic class name, demangled, without namespaces.
std::string ExceptionClassName(const std::exception& error);

// A moment of the local clock, as the log writes it.
struct TLogMoment {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0;
};

// One log line for the given moment: the date in the short date format, a blank and the time
// in the long time format (the time is left out at exactly midnight).
std::string FormatLogLine(const TLogMoment& moment, const TLocale& locale,
                          std::string_view class_name, std::string_view message);

}  // namespace support
