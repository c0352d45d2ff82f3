#pragma once
// Internal to db/: access to the Firebird OO API and small RAII owners of its objects. Nothing
// outside db/ includes this header.

#include <firebird/Interface.h>

#include <memory>
#include <string>

#include "db/db_engine.h"

namespace db::fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// A status object for one call sequence; FbException is thrown on error.
class TStatus {
public:
    TStatus() : wrapper_(Master()->getStatus()) {}
    ~TStatus() { wrapper_.dispose(); }
    TStatus(const TStatus&) = delete;
    TStatus& operator=(const TStatus&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    Firebird::ThrowStatusWrapper wrapper_;
};

// The database's own message (formatStatus) and the ISC codes of the status vector.
EDatabaseError ToDatabaseError(const Firebird::IStatus* status);

// Runs `action`, turning a Firebird exception into EDatabaseError.
template <typename Action>
auto Translate(Action&& action) -> decltype(action()) {
    try {
        return action();
    } catch (const Firebird::FbException& error) {
        throw ToDatabaseError(error.getStatus());
    }
}

// Releases an interface that was not closed or freed by a successful call.
struct TReleaser {
    template <typename T>
    void operator()(T* object) const {
        object->release();
    }
};
template <typename T>
using TOwned = std::unique_ptr<T, TReleaser>;

// An XPB builder (DPB, TPB) that is disposed when it goes out of scope.
class TXpb {
public:
    explicit TXpb(unsigned kind);
    ~TXpb() { builder_->dispose(); }
    TXpb(const TXpb&) = delete;
    TXpb& operator=(const TXpb&) = delete;
    void Tag(unsigned char tag);
    void String(unsigned char tag, const std::string& value);
    void Int(unsigned char tag, int value);
    unsigned Length();
    const unsigned char* Buffer();

private:
    Firebird::IXpbBuilder* builder_;
};

// TDateTime <-> Firebird's dates (days from 1858-11-17) and times (1/10000 s).
constexpr int kIscDateOfEpoch = 15018;  // 1899-12-30
constexpr double kTimeUnitsPerDay = 864000000.0;

}  // namespace db::fb
