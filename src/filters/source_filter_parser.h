#pragma once
// TSQLSourceFilterParser: field names of a report source's filter. A name is a field of the
// source's table form, or of the main form after a leading "!", and may walk through lookup
// fields with "|" ([Customer|City]); every lookup step joins the lookup's source table once,
// under an alias that spells the path (t12_f34t56).

#include <string>
#include <vector>

#include "filters/filter_parser.h"

namespace host {
class TSession;
}

namespace filters {

class TSQLSourceFilterParser : public TSQLFilterParser {
public:
    using TSQLFilterParser::TSQLFilterParser;

    std::string FieldSql(const std::string& name) override;
    bool CheckValue(std::string& value) override;

    // The aliases already joined into the report query; owned by the caller, extended here.
    std::vector<std::string>* Aliases = nullptr;
    forms::TovForm* TableForm = nullptr;  // may be absent
    // The query's left joins: given by the caller, extended here, taken back by the caller.
    std::string Joins;
    forms::TovForm* MainForm = nullptr;
    forms::TovField* Field = nullptr;  // the last resolved field
    // Its form manager finds the source forms of lookups. Not owned.
    host::TSession* Session = nullptr;

private:
    std::vector<std::string> own_aliases_;  // stands in when the caller gives no list
};

}  // namespace filters
