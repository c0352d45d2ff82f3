#pragma once
// Filter expressions of lookups, role record filters and report sources, translated into SQL
// conditions over the record tables ("t" + form id, "f" + field id).
//
// TSQLFilterParser holds the translation; a subclass says how a field reference resolves to a
// column (FieldSql) and how a computed value becomes an SQL literal (CheckValue). The parser
// observes its expression builder, which the caller creates and frees; the builder computes the
// right-hand side of every comparison, so the SQL carries only literal values.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace expr {
class TExpressionBuilder;
}
namespace forms {
class TovField;
class TovForm;
}  // namespace forms

namespace filters {

// Every error of a filter expression; the message is a translated text.
class EFilterParserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSQLFilterParser {
public:
    explicit TSQLFilterParser(expr::TExpressionBuilder& builder) : Builder(&builder) {}
    virtual ~TSQLFilterParser() = default;
    TSQLFilterParser(const TSQLFilterParser&) = delete;
    TSQLFilterParser& operator=(const TSQLFilterParser&) = delete;

    // The SQL condition of the filter; an empty text gives an empty condition. Throws
    // EFilterParserError. Nothing is kept between calls.
    std::string Parse(std::string_view filter);

    // The column reference of a field name ("?" already removed), or "" when it does not resolve.
    virtual std::string FieldSql(const std::string& name);
    // Turns the value (as text) into its SQL literal for the field last resolved; false when
    // the value does not suit that field.
    virtual bool CheckValue(std::string& value);

    expr::TExpressionBuilder* Builder;  // not owned
};

// The literal form shared by the field parsers: the value checked and normalised for the
// field, then quoted (single quotes, inner ones doubled) unless the field takes a validated
// number (calc edit, counter, check box). False when the check refuses the value.
bool FieldLiteral(const forms::TovField& field, std::string& value);

// Resolves names among the fields of `Form` (nested containers too), letter case ignored.
// File and database image fields have no comparable value and do not resolve.
class TSQLLookupFilterParser : public TSQLFilterParser {
public:
    using TSQLFilterParser::TSQLFilterParser;

    std::string FieldSql(const std::string& name) override;
    bool CheckValue(std::string& value) override;

    forms::TovField* Field = nullptr;  // the last resolved field
    forms::TovForm* Form = nullptr;    // set by the caller; not owned
};

}  // namespace filters
