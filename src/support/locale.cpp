#include "support/locale.h"

#include <mutex>

namespace support {

namespace {

// Written by the settings loader, read by request handling: guarded so that a reload from
// another thread never tears the strings a formatter is reading.
std::mutex& LocaleMutex() {
    static std::mutex mutex;
    return mutex;
}

TLocale& StoredLocale() {
    static TLocale locale;
    return locale;
}

}  // namespace

TLocale CurrentLocale() {
    const std::lock_guard lock(LocaleMutex());
    return StoredLocale();
}

void SetCurrentLocale(const TLocale& locale) {
    const std::lock_guard lock(LocaleMutex());
    StoredLocale() = locale;
}

}  // namespace support
