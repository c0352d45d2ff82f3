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

namespace support {

namespace {

std::string TwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

// Writes one date/time format ("dd.mm.yyyy", "hh:nn:ss", "d/m/yy"): d day, m month, y year,
// h hour, n minute, s second; doubled letters pad to two digits; other characters are copied
// and "..." or '...' quote literal text.
std::string FormatMoment(std::string_view format, const TLogMoment& moment) {
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '"' || c == '\'') {
            const size_t end = format.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? format.size() : end;
            out.append(format.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t run = 1;
        while (i + run < format.size() &&
               std::tolower(static_cast<unsigned char>(format[i + run])) == letter) {
            ++run;
        }
        int value = -1;
        switch (letter) {
            case 'd':
                value = moment.Day;
                break;
            case 'm':
                value = moment.Month;
                break;
            case 'h':
                value = moment.Hour;
                break;
            case 'n':
                value = moment.Minute;
                break;
            case 's':
                value = moment.Second;
                break;
            case 'y':
                value = run <= 2 ? moment.Year % 100 : moment.Year;
                break;
            default:
                break;
        }
        if (value < 0) {
            out += c;
            ++i;
            continue;
        }
        const bool padded = run >= 2 && letter != 'y';
        out += padded || (letter == 'y' && run <= 2) ? TwoDigits(value) : std::to_string(value);
        i += run;
    }
    return out;
}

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
    std::string line = FormatMoment(locale.ShortDateFormat, moment);
    if (moment.Hour != 0 || moment.Minute != 0 || moment.Second != 0) {
        line += ' ';
        line += FormatMoment(locale.LongTimeFormat, moment);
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
