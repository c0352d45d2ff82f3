/*
 * The X-macro OV_RESOURCE_STRINGS lists each user-visible text once. This header expands it into
 * constants in namespace rs, and strconsts.cpp expands the same list into an array of their
 * addresses, returned by AllResourceStrings in list order. Tr looks a text up by its resource name
 * in one mutex-guarded table filled with the English wording. SetTranslation overwrites an entry
 * by name, and ResetTranslations writes English back into every listed entry. A reference from Tr
 * points at the stored string itself, so a later SetTranslation or ResetTranslations changes what
 * that reference shows.
 */
#pragma once
// The one place of every user-visible text. Each text is a resource string "rs" + word with
// its English wording; a translation file refers to it as "strconsts." + name and can replace
// it at start-up (translation.h). Code uses the constants, e.g. Tr(rs::accessdenied).
//
// To add a text, add one line to OV_RESOURCE_STRINGS: C++ name, resource name, English.
// Names that are C++ keywords get a trailing underscore (rs::not_, rs::delete_, rs::goto_).

#include <span>
#include <string>
#include <string_view>

namespace support {

// The table is keyed by Name alone, not by the object's address, so two objects with the same Name
// share one text. If the list held a name twice, the English of the later entry would win each
// time the table is filled. A TResourceString made outside the list has its English added to the
// table on its first Tr, and SetTranslation can change it only after that.
struct TResourceString {
    std::string_view Name;     // "rsaccessdenied"
    // Both views refer to string literals, so they stay valid for the whole run; the table keeps
    // its own std::string copies.
    std::string_view English;  // the built-in text
};

// clang-format off
#define OV_RESOURCE_STRINGS(X) \
    X(settings, "rssettings", "Settings") \
    X(dbpath, "rsdbpath", "Database path") \
    X(port, "rsport", "Port") \
    X(dbdialogfilter, "rsdbdialogfilter", "Orvella files (*.fdb)|*.fdb|All files (*.*)|*.*") \
    X(ok, "rsok", "OK") \
    X(cancel, "rscancel", "Cancel") \
    X(warning, "rswarning", "Warning") \
    X(settingsmsg, "rssettingsmsg", "Changes will take effect after restarting the program") \
    X(weeknames, "rsweeknames", "Monday Tuesday Wednesday Thursday Friday Saturday Sunday") \
    X(weeknamesbrief, "rsweeknamesbrief", "Mon Tue Wed Thu Fri Sat Sun") \
    X(monthnames, "rsmonthnames", "January February March April May June July August September October November December") \
    X(monthnamesbrief, "rsmonthnamesbrief", "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec") \
    X(datedetail, "rsdatedetail", "Days Weeks Months Quarters Half-Years Years") \
    X(cannotdeleterec, "rscannotdeleterec", "Can not delete record, because it use") \
    X(back, "rsback", "Back") \
    X(execute, "rsexecute", "Execute") \
    X(reports, "rsreports", "Reports") \
    X(exit, "rsexit", "Exit") \
    X(incorrectpwd, "rsincorrectpwd", "Incorrect password") \
    X(password, "rspassword", "Password") \
    X(login, "rslogin", "Login") \
    X(logintitle, "rslogintitle", "Login") \
    X(append, "rsappend", "Append") \
    X(filter, "rsfilter", "Filter") \
    X(delete_, "rsdelete", "Delete") \
    X(print, "rsprint", "Print") \
    X(incorrectfieldvalue, "rsincorrectfieldvalue", "Incorrect field value [%s]") \
    X(upload, "rsupload", "Upload") \
    X(uploadimage, "rsuploadimage", "Upload image") \
    X(uploadfile, "rsuploadfile", "Upload file") \
    X(help, "rshelp", "Help") \
    X(general, "rsgeneral", "General") \
    X(language, "rslanguage", "Language") \
    X(english, "rsenglish", "English") \
    X(russian, "rsrussian", "Russian") \
    X(templatespath, "rstemplatespath", "Templates path") \
    X(server, "rsserver", "Server") \
    X(sstime, "rssstime", "Maximum session time (min.)") \
    X(error, "rserror", "Error") \
    X(filenotexists, "rsfilenotexists", "File [%s] not exists") \
    X(edit, "rsedit", "Edit") \
    X(incompatibletypes, "rsincompatibletypes", "Incompatible types") \
    X(illegalstrop, "rsillegalstrop", "Illegal string operation") \
    X(illegalnumop, "rsillegalnumop", "Illegal numeric operation") \
    X(illegalboolop, "rsillegalboolop", "Illegal boolean operation") \
    X(divzero, "rsdivzero", "Division by zero") \
    X(invalidnumber, "rsinvalidnumber", "Invalid number") \
    X(argexpected, "rsargexpected", "Argument expected") \
    X(endlineexpected, "rsendlineexpected", "End of line expected") \
    X(sqbrexpected, "rssqbrexpected", "Square bracket expected") \
    X(brexpected, "rsbrexpected", "Bracket expected") \
    X(opexpected, "rsopexpected", "Operation expected") \
    X(operandexpected, "rsoperandexpected", "Operand expected") \
    X(funcnotfound, "rsfuncnotfound", "Function not found") \
    X(incorrectargcount, "rsincorrectargcount", "Incorrect argument count") \
    X(incompatiblearg, "rsincompatiblearg", "Incompatible argument") \
    X(commaexpected, "rscommaexpected", "Comma expected") \
    X(fieldnameempty, "rsfieldnameempty", "Field name is empty") \
    X(errfieldnotfound, "rserrfieldnotfound", "Field not found") \
    X(unknownfieldsource, "rsunknownfieldsource", "Unknown field source") \
    X(notobjfield, "rsnotobjfield", "Field is not object") \
    X(illegaldateop, "rsillegaldateop", "Illegal date/time operation") \
    X(goto_, "rsgoto", "Go&nbsp;To") \
    X(not_, "rsnot", "Not") \
    X(null, "rsnull", "Null") \
    X(addval, "rsaddval", "Add value") \
    X(true_, "rstrue", "True") \
    X(false_, "rsfalse", "False") \
    X(filterpresets, "rsfilterpresets", "Filter presets") \
    X(sort, "rssort", "Sort") \
    X(desc, "rsdesc", "Descending") \
    X(recordmodified, "rsrecordmodified", "Record modified") \
    X(rangeerrmsg, "rsrangeerrmsg", "%s: value should be from %s to %s") \
    X(requiredmsg, "rsrequiredmsg", "%s: value is required") \
    X(fpsrcfldnotfound, "rsfpsrcfldnotfound", "Source field [%s] not found") \
    X(fpsrcfldexcept, "rsfpsrcfldexcept", "Source field expected") \
    X(fpcmpopexpect, "rsfpcmpopexpect", "Comparsion operation expected") \
    X(fpexprexpect, "rsfpexprexpect", "Expression expected") \
    X(fpexprnotparsed, "rsfpexprnotparsed", "Expression not parsed") \
    X(fperrinexpr, "rsfperrinexpr", "Error in expression ( %s ): %s") \
    X(fpboolopexpect, "rsfpboolopexpect", "Boolean operation expected") \
    X(invalidcmpop, "rsinvalidcmpop", "Invalid comparison operation") \
    X(charlbrexpext, "rscharlbrexpext", "Character { expected") \
    X(charrbrexpect, "rscharrbrexpect", "Character } expected") \
    X(varnotfound, "rsvarnotfound", "Variable %s not found") \
    X(user, "rsuser", "User") \
    X(remotedb, "rsremotedb", "Remote database") \
    X(accessdenied, "rsaccessdenied", "Access denied") \
    X(unsupported, "rsunsupported", "Unsupported") \
    X(deletelimitedmsg, "rsdeletelimitedmsg", "Access to the table [%s] is limited. Deleting is not possible.") \
    X(formnotavail, "rsformnotavail", "In this expression forms is not available") \
    X(fieldnotfound, "rsfieldnotfound", "Field not found: %s") \
    X(formqrynotfound, "rsformqrynotfound", "Form or query not found: %s") \
    X(fieldnotdate, "rsfieldnotdate", "Field [%s] not date") \
    X(formnotfound, "rsformnotfound", "Form [%s] not found") \
    X(unknowntoken, "rsunknowntoken", "Unknown token") \
    X(unknownobject, "rsunknownobject", "Unknown object") \
    X(unexpectedeof, "rsunexpectedeof", "Unexpected end of file") \
    X(propassignexpected, "rspropassignexpected", "Property assignment expected") \
    X(objectstoodeep, "rsobjectstoodeep", "Objects nested too deeply") \
    X(invalidinteger, "rsinvalidinteger", "'%s' is not a valid integer value") \
    X(invalidfloat, "rsinvalidfloat", "'%s' is not a valid floating point value") \
    X(exprtoodeep, "rsexprtoodeep", "Expression is nested too deeply") \
    X(labelcycle, "rslabelcycle", "Calculated label [%s] depends on itself") \
    X(varsnotavail, "rsvarsnotavail", "In this expression variables are not available") \
    X(funcnotavail, "rsfuncnotavail", "Function %s is not available yet") \
    X(reportfieldsnotavail, "rsreportfieldsnotavail", "Report fields are not available in this expression") \
    X(invalidargument, "rsinvalidargument", "Invalid argument") \
    X(notanumber, "rsnotanumber", "'%s' is not a valid number") \
    X(notadate, "rsnotadate", "'%s' is not a valid date") \
    X(notatime, "rsnotatime", "'%s' is not a valid time") \
    X(nulltoboolean, "rsnulltoboolean", "Could not convert Null into Boolean") \
    X(cannotconvert, "rscannotconvert", "Could not convert %s into %s") \
    X(outofrange, "rsoutofrange", "Value out of range: %s") \
    X(uploadtoolarge, "rsuploadtoolarge", "The file is larger than the upload limit of %s.") \
    X(uploadempty, "rsuploadempty", "The uploaded file is empty.") \
    X(about, "rsabout", "Publishes Orvella database applications to web browsers")
// clang-format on

namespace rs {
// Each entry becomes one constant. For example, X(accessdenied, "rsaccessdenied", "Access denied")
// gives rs::accessdenied with that name and English text. Because the constant is inline, every
// translation unit shares one object, so &rs::accessdenied in the array of strconsts.cpp is the
// same address everywhere. Because it is constexpr, that array can be built at compile time.
#define OV_DECLARE_RESOURCE_STRING(ident, name, english) \
    inline constexpr TResourceString ident{name, english};
// List entries have no separator between them; each expanding macro supplies its own, here the
// semicolon. So each new line needs only the trailing backslash, except the last line of the list.
// The helper is undefined right after use, so its name does not leak to files that include this
// header.
OV_RESOURCE_STRINGS(OV_DECLARE_RESOURCE_STRING)
#undef OV_DECLARE_RESOURCE_STRING
}  // namespace rs

// Every resource string, in the order of the list above.
std::span<const TResourceString* const> AllResourceStrings();

// The loaded translation of the text, or its English wording. The reference stays valid for
// the rest of the run. Translations are loaded at start-up before other threads run.
const std::string& Tr(const TResourceString& text);

// Replaces the text of the resource named `name` ("rsaccessdenied"); false when no text has
// that name. Called by LoadTranslation at start-up.
bool SetTranslation(std::string_view name, std::string text);
// Every text back to English.
void ResetTranslations();

}  // namespace support
