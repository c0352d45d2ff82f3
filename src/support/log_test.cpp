/*
 * Tests log line formatting, the demangling of exception class names, and concurrent appends to
 * server.log. The file test points AppPath at a fresh temporary directory, logs from four threads
 * at once, and then checks that every line matches the whole line form and that the count is
 * right. AppPath is restored at the end.
 */
#include "support/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "support/file_utils.h"
#include "support/folders.h"

namespace support {
namespace {

namespace fs = std::filesystem;

// Declared inside support and an unnamed namespace, so ExceptionClassName must strip both prefixes
// to give the bare name.
class ECustomFailure : public std::runtime_error {
public:
    ECustomFailure() : std::runtime_error("custom") {}
};

// The rows cover exact midnight (time left out), one second past midnight (time written),
// single-letter and short formats, and "mm" after an hour. The month is 03 while the expected
// minutes read 27, so that row proves "mm" means minutes.
TEST(LogLine, FormatsDateTimeClassAndMessage) {
    const TLocale standard;
    const TLocale other{"yyyy-mm-dd", "h:n:s", ','};
    const TLocale short_forms{"d/m/yy", "hh:nn", '.'};
    const TLocale minutes_as_m{"dd.mm.yyyy", "hh:mm:ss", '.'};  // "m" after an hour: minutes
    // Holds a reference; the locales above outlive the array.
    struct TCase {
        TLogMoment Moment;
        const TLocale& Locale;
        std::string Expected;
    };
    const TCase cases[] = {
        {{2024, 3, 5, 14, 7, 9}, standard, "05.03.2024 14:07:09 (EFileError): gone\r\n"},
        {{2024, 3, 5, 0, 0, 0}, standard, "05.03.2024 (EFileError): gone\r\n"},  // midnight
        {{2024, 3, 5, 0, 0, 1}, standard, "05.03.2024 00:00:01 (EFileError): gone\r\n"},
        {{2024, 3, 5, 9, 7, 5}, other, "2024-03-05 9:7:5 (EFileError): gone\r\n"},
        {{2024, 3, 5, 9, 7, 5}, short_forms, "5/3/24 09:07 (EFileError): gone\r\n"},
        {{2024, 3, 5, 14, 27, 9}, minutes_as_m, "05.03.2024 14:27:09 (EFileError): gone\r\n"},
    };
    for (const TCase& test_case : cases) {
        SCOPED_TRACE(test_case.Expected);
        EXPECT_EQ(FormatLogLine(test_case.Moment, test_case.Locale, "EFileError", "gone"),
                  test_case.Expected);
    }
    // Both "\n" and "\r\n" become a single blank, so the forged "(E): x" stays inside one entry.
    EXPECT_EQ(FormatLogLine({2024, 3, 5, 1, 2, 3}, standard, "EDatabaseError",
                            "I/O error\n-No such file\r\n-forged (E): x"),
              "05.03.2024 01:02:03 (EDatabaseError): I/O error -No such file -forged (E): x\r\n");
}

TEST(LogLine, ClassNameIsDemangledWithoutNamespace) {
    EXPECT_EQ(ExceptionClassName(EFileError("x")), "EFileError");
    EXPECT_EQ(ExceptionClassName(std::runtime_error("x")), "runtime_error");
    EXPECT_EQ(ExceptionClassName(ECustomFailure()), "ECustomFailure");
}

// One line from the exception plus 4 threads × 50 lines gives 201 lines.
TEST(LogFile, ConcurrentErrorsAppendWholeLines) {
    const std::string saved_app_path = AppPath();
    std::string pattern = (fs::temp_directory_path() / "ovlog-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, which is why pattern is a writable
    // string.
    const std::string dir = mkdtemp(pattern.data());
    SetAppPath(dir);
    LogError(ECustomFailure());

    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([thread] {
            for (int i = 0; i < 50; ++i) {
                LogError("EThread", "thread " + std::to_string(thread) + " line " +
                                        std::to_string(i) + std::string(200, '.'));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    std::istringstream log(ReadFileBytes(dir + "/server.log"));
    const std::regex line_form(
        R"(\d\d\.\d\d\.\d{4}( \d\d:\d\d:\d\d)? \((ECustomFailure\): custom|EThread\): thread \d line \d+\.{200})\r)");
    std::string line;
    int count = 0;
    while (std::getline(log, line)) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(std::regex_match(line, line_form));
        ++count;
    }
    EXPECT_EQ(count, 201);
    SetAppPath(saved_app_path);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace support
