/*
 * Turns the users and roles XML texts into list entries by streaming them through expat.
 * TDocumentReader owns the parser for one Read call and forwards each start tag to a subclass; end
 * tags and text are never looked at. TUsersReader appends one user per user element. TRolesReader
 * remembers the last role and the last form right it saw, so later fright, cright and rright
 * elements attach to them in document order. Errors raised while reading attributes are captured
 * in the callback and rethrown once parsing stops, and malformed XML becomes an EUserDataError
 * that names the document and the position.
 */
#include "users/users_xml.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <exception>
#include <memory>
#include <string>

#include "support/text_utils.h"

namespace users {
namespace {

using TAttributes = const XML_Char**;

// Deleter that lets unique_ptr release the expat parser on every exit from Read, including the
// throws.
struct TParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using TParserPtr = std::unique_ptr<std::remove_pointer_t<XML_Parser>, TParserFree>;

// Only space, tab, CR and LF count. An empty text is blank too, since all_of holds over no
// characters.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// The value of attribute `name`, or nullptr when the element does not have it.
const char* FindAttribute(TAttributes attributes, std::string_view name) {
    // Expat passes attributes as a null-terminated array of name and value pairs, so the walk
    // steps two at a time and stops at the null name.
    for (TAttributes pair = attributes; pair[0] != nullptr; pair += 2) {
        if (name == pair[0])
            return pair[1];
    }
    return nullptr;
}

// Decimal integer with an optional sign, nothing else around it.
std::optional<int> ParseDecimal(std::string_view text) {
    // from_chars accepts a leading minus but not a plus, so one plus is dropped here; "+2" parses
    // as 2.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value out of int range sets an error, and trailing text leaves end short. So "99999999999"
    // and "3.5" both give nullopt, and leading blanks fail too, as in " 1".
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Runs expat over one document and hands each start tag to StartElement. Exceptions thrown
// by StartElement stop the parser and are rethrown from Read, so they never cross expat's C
// frames.
class TDocumentReader {
public:
    explicit TDocumentReader(std::string document_name)
        : document_name_(std::move(document_name)) {}
    virtual ~TDocumentReader() = default;

    void Read(std::string_view xml) {
        // Expat would reject a text with no root element, so blank input returns early and leaves
        // the list unchanged.
        if (IsBlank(xml))
            return;
        // The blob arrives over a UTF-8 connection, so its bytes are UTF-8 whatever the
        // XML declaration says.
        TParserPtr parser(XML_ParserCreate("UTF-8"));
        if (!parser)
            throw std::bad_alloc();
        // Kept raw so that the static callback and IntAttribute can reach the parser; it is valid
        // only while Read runs.
        parser_ = parser.get();
        XML_SetUserData(parser_, this);
        XML_SetStartElementHandler(parser_, &TDocumentReader::OnStartElement);
        const bool parsed = ParseAll(xml);
        // This is checked before parsed. Stopping the parser makes parsing report failure, and
        // that failure must not hide the exception the handler raised.
        if (error_)
            std::rethrow_exception(error_);
        if (!parsed) {
            // Expat counts lines from 1 but columns from 0, hence the +1.
            throw EUserDataError("The " + document_name_ + " is not valid XML (line " +
                                 std::to_string(XML_GetCurrentLineNumber(parser_)) + ", column " +
                                 std::to_string(XML_GetCurrentColumnNumber(parser_) + 1) +
                                 "): " + XML_ErrorString(XML_GetErrorCode(parser_)));
        }
    }

protected:
    // Called once per start tag with the element name and its attribute pairs. It may throw to
    // abort the whole read.
    virtual void StartElement(std::string_view element, TAttributes attributes) = 0;

    // A Boolean attribute is true exactly when its value is "1"; a missing one is false.
    static bool BoolAttribute(TAttributes attributes, std::string_view name) {
        const char* value = FindAttribute(attributes, name);
        return value != nullptr && std::string_view(value) == "1";
    }

    // A missing attribute gives empty text, the same as an empty value.
    static std::string TextAttribute(TAttributes attributes, std::string_view name) {
        const char* value = FindAttribute(attributes, name);
        return value != nullptr ? std::string(value) : std::string();
    }

    // A missing or empty integer attribute is 0; any other non-decimal value is an error.
    int IntAttribute(TAttributes attributes, std::string_view element, std::string_view name) {
        const char* value = FindAttribute(attributes, name);
        // Both cases return 0 before parsing, so ParseDecimal never sees empty text from here.
        if (value == nullptr || *value == '\0')
            return 0;
        if (const std::optional<int> number = ParseDecimal(value))
            return *number;
        throw EUserDataError("\"" + std::string(value) + "\" is not a valid integer (attribute \"" +
                             std::string(name) + "\" of element \"" + std::string(element) +
                             "\" in the " + document_name_ + ", line " +
                             std::to_string(XML_GetCurrentLineNumber(parser_)) + ")");
    }

private:
    bool ParseAll(std::string_view xml) {
        // Pieces of 1 MiB keep the length within int. A document of exactly 1 MiB goes whole into
        // the final call. Because blank text never gets here, that final call is never empty.
        constexpr std::size_t kChunk = 1 << 20;  // XML_Parse takes an int length
        while (xml.size() > kChunk) {
            // Every piece but the last is passed as not final, so expat keeps its state across
            // pieces.
            if (XML_Parse(parser_, xml.data(), static_cast<int>(kChunk), XML_FALSE) !=
                XML_STATUS_OK) {
                return false;
            }
            xml.remove_prefix(kChunk);
        }
        return XML_Parse(parser_, xml.data(), static_cast<int>(xml.size()), XML_TRUE) ==
               XML_STATUS_OK;
    }

    // Static so its address can serve as expat's C callback; the reader comes back through the
    // user data set in Read.
    static void OnStartElement(void* data, const XML_Char* name, TAttributes attributes) {
        auto* reader = static_cast<TDocumentReader*>(data);
        try {
            reader->StartElement(name, attributes);
        } catch (...) {
            // The exception is stored instead of being thrown through expat's C frames, and the
            // parser is stopped without the option to resume.
            reader->error_ = std::current_exception();
            XML_StopParser(reader->parser_, XML_FALSE);
        }
    }

    std::string document_name_;
    XML_Parser parser_ = nullptr;
    std::exception_ptr error_;
};

class TUsersReader : public TDocumentReader {
public:
    explicit TUsersReader(TovUserList& users) : TDocumentReader("users document"), users_(users) {}

private:
    // Only the element name counts, so a user inside any other element is read as well.
    void StartElement(std::string_view element, TAttributes attributes) override {
        if (element != "user")
            return;
        // The user is filled in completely before Add, so an invalid id or roleid throws without
        // appending a partial user.
        TovUser user;
        user.Id = IntAttribute(attributes, element, "id");
        user.Name = TextAttribute(attributes, "name");
        user.Password = TextAttribute(attributes, "password");
        user.RoleId = IntAttribute(attributes, element, "roleid");
        users_.Add() = std::move(user);
    }

    TovUserList& users_;
};

class TRolesReader : public TDocumentReader {
public:
    explicit TRolesReader(TovRoleList& roles) : TDocumentReader("roles document"), roles_(roles) {}

private:
    // Any other element, including roles and unknown names, is skipped.
    void StartElement(std::string_view element, TAttributes attributes) override {
        if (element == "role")
            return ReadRole(attributes);
        if (element == "fright")
            return ReadFormRight(attributes);
        if (element == "cright")
            return ReadControlRight(attributes);
        if (element == "rright")
            return ReadReportRight(attributes);
    }

    void ReadRole(TAttributes attributes) {
        // The id is read before Add, so a bad id adds no role.
        const int id = IntAttribute(attributes, "role", "id");
        // There is no end tag handler, so role_ stays set after the role closes. Later rights in
        // the document join this role until the next role starts.
        role_ = &roles_.Add();
        role_->Id = id;
        role_->Name = TextAttribute(attributes, "name");
        // Control rights belong to a form right of the same role.
        form_right_ = nullptr;
    }

    void ReadFormRight(TAttributes attributes) {
        // The form number is checked even when the right is then dropped, so a bad value outside
        // any role still fails the read.
        const int form_id = IntAttribute(attributes, "fright", "form");
        // A form right outside any role has no one to apply to.
        if (role_ == nullptr)
            return;
        TovFormRight& right = role_->FormRights.Add();
        right.FormId = form_id;
        right.Visible = BoolAttribute(attributes, "visible");
        right.Adding = BoolAttribute(attributes, "adding");
        right.Editing = BoolAttribute(attributes, "editing");
        right.Deleting = BoolAttribute(attributes, "deleting");
        // The designer escapes these texts once more inside the attribute value.
        right.SelCond = support::UnescapeText(TextAttribute(attributes, "selcond"));
        right.EditCond = support::UnescapeText(TextAttribute(attributes, "editcond"));
        right.DelCond = support::UnescapeText(TextAttribute(attributes, "delcond"));
        right.ApplySelCondToObj = BoolAttribute(attributes, "applyselcondtoobj");
        // Later control rights go to this form right until the next form right or role.
        form_right_ = &right;
    }

    void ReadControlRight(TAttributes attributes) {
        // A control right that comes before any form right of the current role, or before any
        // role, is dropped.
        if (form_right_ == nullptr)
            return;
        TovControlRight& right = form_right_->ControlRights.Add();
        right.Name = TextAttribute(attributes, "name");
        right.Visible = BoolAttribute(attributes, "visible");
        right.Editing = BoolAttribute(attributes, "editing");
    }

    void ReadReportRight(TAttributes attributes) {
        // As with form rights, the number is validated before the role check, so an rright outside
        // any role can still raise its error.
        const int report_id = IntAttribute(attributes, "rright", "report");
        if (role_ == nullptr)
            return;
        TovReportRight& right = role_->ReportRights.Add();
        right.ReportId = report_id;
        right.Visible = BoolAttribute(attributes, "visible");
    }

    TovRoleList& roles_;
    TovRole* role_ = nullptr;
    TovFormRight* form_right_ = nullptr;
};

}  // namespace

// A temporary reader per call means parser state never carries over between documents; users are
// appended to the list, not replaced.
void ReadUsersDocument(std::string_view xml, TovUserList& users) {
    TUsersReader(users).Read(xml);
}

// A new reader starts with no current role or form right, and roles are appended to whatever the
// list already holds.
void ReadRolesDocument(std::string_view xml, TovRoleList& roles) {
    TRolesReader(roles).Read(xml);
}

}  // namespace users
