#pragma once
// TLocale: the date, time and number conventions the server writes and reads values with.
// On Linux they come from the settings file's [Locale] section instead of the operating
// system; the settings loader installs them once at start-up with SetCurrentLocale.

#include <string>

namespace support {

struct TLocale {
    std::string ShortDateFormat = "dd.mm.yyyy";
    std::string LongTimeFormat = "hh:nn:ss";
    char DecimalSeparator = '.';
};

// The process-wide locale (a copy, so that a later SetCurrentLocale cannot change a value
// under a caller's feet). Until SetCurrentLocale is called it is a default TLocale.
TLocale CurrentLocale();
void SetCurrentLocale(const TLocale& locale);

}  // namespace support
