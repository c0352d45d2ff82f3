#pragma once
// TValue: the one value type of the whole system. Query results hand out field values as
// TValue, expressions compute with it, pages format it. Dates and times are a double
// counting days from 30 December 1899, the fraction being the time of day.

#include <cstdint>
#include <string>
#include <variant>

namespace db {

enum class TValueKind { Empty, Null, Boolean, Integer, Float, String, DateTime };

struct TDateTime {
    double Days = 0;  // days from 1899-12-30; fraction = time of day
    friend bool operator==(const TDateTime&, const TDateTime&) = default;
};

class TValue {
public:
    TValue() = default;  // Empty
    static TValue Null() { return TValue(NullTag{}); }
    TValue(bool value) : data_(value) {}
    TValue(int value) : data_(static_cast<int64_t>(value)) {}
    TValue(int64_t value) : data_(value) {}
    TValue(double value) : data_(value) {}
    TValue(std::string value) : data_(std::move(value)) {}
    TValue(const char* value) : data_(std::string(value)) {}
    TValue(TDateTime value) : data_(value) {}

    TValueKind Kind() const { return static_cast<TValueKind>(data_.index()); }
    bool IsEmpty() const { return Kind() == TValueKind::Empty; }
    bool IsNull() const { return Kind() == TValueKind::Null; }
    // Null or Empty: "no value" for every rule that does not tell the two apart.
    bool IsBlank() const { return IsEmpty() || IsNull(); }
    bool IsNumeric() const {
        const TValueKind kind = Kind();
        return kind == TValueKind::Integer || kind == TValueKind::Float ||
               kind == TValueKind::Boolean;
    }

    bool AsBool() const { return std::get<bool>(data_); }
    int64_t AsInteger() const { return std::get<int64_t>(data_); }
    double AsFloat() const { return std::get<double>(data_); }
    const std::string& AsString() const { return std::get<std::string>(data_); }
    TDateTime AsDateTime() const { return std::get<TDateTime>(data_); }

    // A numeric or date value as a double (Boolean true = 1); 0 for other kinds.
    double ToDouble() const {
        switch (Kind()) {
            case TValueKind::Boolean: return AsBool() ? 1.0 : 0.0;
            case TValueKind::Integer: return static_cast<double>(AsInteger());
            case TValueKind::Float: return AsFloat();
            case TValueKind::DateTime: return AsDateTime().Days;
            default: return 0.0;
        }
    }

    friend bool operator==(const TValue&, const TValue&) = default;

private:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    explicit TValue(NullTag tag) : data_(tag) {}
    struct EmptyTag {
        friend bool operator==(EmptyTag, EmptyTag) { return true; }
    };
    // The order of the alternatives follows TValueKind.
    std::variant<EmptyTag, NullTag, bool, int64_t, double, std::string, TDateTime> data_;
};

}  // namespace db
