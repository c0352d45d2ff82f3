#include "support/log.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "support/folders.h"
#include "support/locale_format.h"

namespace support {

namespace {

TLogMoment Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return TLogMoment{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::string FormatLogLine(const TLogMoment& moment, const TLocale& locale,
                          std::string_view class_name, std::string_view message) {
    // The pages' formatter, so that "m" after an hour means minutes here too.
    const double date_time =
        ComposeDateTime(EncodeDate(moment.Year, moment.Month, moment.Day).value_or(0),
                        EncodeTime(moment.Hour, moment.Minute, moment.Second).value_or(0));
    std::string line = FormatDateTime(locale.ShortDateFormat, date_time);
    if (moment.Hour != 0 || moment.Minute != 0 || moment.Second != 0) {
        line += ' ';
        line += FormatDateTime(locale.LongTimeFormat, date_time);
    }
    line += " (";
    line += class_name;
    line += "): ";
    // One error, one line: line breaks inside a message (database errors have them, and a
    // message may quote request input) become blanks, so no line can pose as another entry.
    for (size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
            continue;
        }
        line += c == '\r' || c == '\n' ? ' ' : c;
    }
    line += "\r\n";
    return line;
}

std::string ExceptionClassName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drop the namespaces, but not a "::" inside template arguments.
    const size_t template_start = name.find('<');
    const size_t last_scope = name.rfind("::", template_start);
    if (last_scope != std::string::npos) {
        name.erase(0, last_scope + 2);
    }
    return name;
}

void LogError(std::string_view class_name, std::string_view message) {
    const std::string line = FormatLogLine(Now(), CurrentLocale(), class_name, message);
    const std::lock_guard lock(LogMutex());
    std::FILE* file = std::fopen((AppPath() + "server.log").c_str(), "ab");
    if (file == nullptr) {
        return;
    }
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

void LogError(const std::exception& error) {
    LogError(ExceptionClassName(error), error.what());
}

}  // namespace support
