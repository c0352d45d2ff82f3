// Fuzz target of the form definition parser: any text must end in a form, no form, or one of the
// parser's two errors; the walks over a parsed form must not fail either.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "forms/lfm_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto form = forms::TLfmParser().Parse(text);
        if (!form)
            return 0;
        forms::GetTabOrderFields(*form);
        forms::FormSelectSql(*form, 0, 20);
        forms::FindFieldByName(*form, "x");
        for (forms::TovField* field : forms::GetFields(*form))
            forms::NumberFormat(*field);
    } catch (const forms::ELfmParserError&) {
    } catch (const forms::EConvertError&) {
    }
    return 0;
}
