#include "db/fb_api.h"

// Leak checkers: the client library opens its character-set converters (iconv) once and keeps
// them for the whole run. That is not a leak of ours, and without this every test binary that
// touches a database would fail under LeakSanitizer. Only sanitizer builds ever call this hook.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfbclient.so\n";
}

namespace db::fb {

Firebird::IMaster* Master() {
    static Firebird::IMaster* master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil* Util() {
    return Master()->getUtilInterface();
}

EDatabaseError ToDatabaseError(const Firebird::IStatus* status) {
    char buffer[2048];
    Util()->formatStatus(buffer, sizeof buffer, const_cast<Firebird::IStatus*>(status));
    std::string message = buffer;
    std::vector<intptr_t> codes;
    const intptr_t* vector = const_cast<Firebird::IStatus*>(status)->getErrors();
    for (size_t i = 0; vector[i] != isc_arg_end;) {
        const intptr_t kind = vector[i];
        if (kind == isc_arg_gds)
            codes.push_back(vector[i + 1]);
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    return EDatabaseError(message, std::move(codes));
}

TXpb::TXpb(unsigned kind) {
    TStatus status;
    builder_ = Translate([&] { return Util()->getXpbBuilder(&status, kind, nullptr, 0); });
}

void TXpb::Tag(unsigned char tag) {
    TStatus status;
    Translate([&] { builder_->insertTag(&status, tag); });
}

void TXpb::String(unsigned char tag, const std::string& value) {
    TStatus status;
    Translate([&] { builder_->insertString(&status, tag, value.c_str()); });
}

void TXpb::Int(unsigned char tag, int value) {
    TStatus status;
    Translate([&] { builder_->insertInt(&status, tag, value); });
}

unsigned TXpb::Length() {
    TStatus status;
    return Translate([&] { return builder_->getBufferLength(&status); });
}

const unsigned char* TXpb::Buffer() {
    TStatus status;
    return Translate([&] { return builder_->getBuffer(&status); });
}

}  // namespace db::fb
