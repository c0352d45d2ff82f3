/*
 * Builds a component tree from a stored form text by recursive descent over the tokens of
 * TLfmReader. ReadObject reads one object's header, creates the component through a
 * case-insensitive table of class names, and then loops over nested objects and property
 * assignments until it reaches its "end". Property values go to TLfmPropertyTarget, and any value
 * it does not take is consumed by the reader, so parsing picks up again after that value. Parse
 * accepts only a text whose first word is "object" and whose top object is a form.
 */
#include "forms/lfm_parser.h"

#include "forms/lfm_properties.h"
#include "forms/lfm_reader.h"

namespace forms {
namespace {

using TFactory = std::unique_ptr<TovComponent> (*)();

template <class T>
std::unique_ptr<TovComponent> Make() {
    return std::make_unique<T>();
}

// Pairs a stored class name with a factory that creates an empty component of the matching class.
struct TClassEntry {
    std::string_view Name;
    TFactory Create;
};

// Stored class names; the group box is stored under another name than its class.
constexpr TClassEntry kClasses[] = {
    {"TovLabel", Make<TovLabel>},
    {"TovEdit", Make<TovEdit>},
    {"TovCalcEdit", Make<TovCalcEdit>},
    {"TovDateEdit", Make<TovDateEdit>},
    {"TovMemo", Make<TovMemo>},
    {"TovCheckBox", Make<TovCheckBox>},
    {"TovComboBox", Make<TovComboBox>},
    {"TovLookupComboBox", Make<TovLookupComboBox>},
    {"TovImage", Make<TovImage>},
    {"TovDBImage", Make<TovDBImage>},
    {"TovShape", Make<TovShape>},
    {"TovFile", Make<TovFile>},
    {"TovGrid", Make<TovGrid>},
    {"TovGroupBox", Make<TovGroup>},
    {"TovPageControl", Make<TovPageControl>},
    {"TovTabSheet", Make<TovTabSheet>},
    {"TovForm", Make<TovForm>},
    {"TovQueryGrid", Make<TovQueryGrid>},
    {"TovObjectField", Make<TovObjectField>},
    {"TovTimeEdit", Make<TovTimeEdit>},
    {"TovCounter", Make<TovCounter>},
};

// Only A to Z are folded, so bytes outside ASCII must match exactly; the table holds ASCII names,
// so "tovform" and "TOVGROUPBOX" still match.
bool SameAsciiText(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (size_t index = 0; index < left.size(); ++index) {
        unsigned char a = static_cast<unsigned char>(left[index]);
        unsigned char b = static_cast<unsigned char>(right[index]);
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

std::unique_ptr<TovComponent> CreateComponent(std::string_view class_name) {
    // Linear search over the table, and the first matching entry wins.
    for (const TClassEntry& entry : kClasses) {
        if (SameAsciiText(entry.Name, class_name))
            return entry.Create();
    }
    ThrowLfmError(ELfmParserError::kUnknownObject);
}

// One object body, after its "object" keyword, up to and including its "end".
std::unique_ptr<TovComponent> ReadObject(TLfmReader& reader, int depth) {
    // The depth is checked before any token is read, so a text is rejected as soon as level 65
    // opens instead of at the end of input; the top form is depth 1.
    if (depth > kMaxLfmDepth)
        ThrowLfmError(ELfmParserError::kNestedTooDeep);
    TLfmToken first = reader.Next();
    if (first.Kind != TLfmTokenKind::Identifier)
        ThrowLfmError(ELfmParserError::kUnknownToken);
    std::string name;
    std::string class_name = std::move(first.Text);
    const size_t after_first = reader.Position();
    // With "name: Class" the first identifier is the name; without a colon it is the class, the
    // token read ahead is put back by rewinding, and Name stays empty.
    if (reader.Next().IsChar(':')) {
        TLfmToken second = reader.Next();
        if (second.Kind != TLfmTokenKind::Identifier) {
            ThrowLfmError(ELfmParserError::kUnknownToken);
        }
        name = std::move(class_name);
        class_name = std::move(second.Text);
    } else {
        reader.SetPosition(after_first);
    }
    std::unique_ptr<TovComponent> component = CreateComponent(class_name);
    component->Name = std::move(name);
    const TLfmPropertyTarget target(*component);
    for (;;) {
        // NextOrFail makes a text that ends before this object's "end" throw kUnexpectedEof.
        const TLfmToken token = reader.NextOrFail();
        // Keywords are matched as words, so a string token 'end' is taken as a property name and
        // then fails for lack of '='.
        if (token.IsWord("end"))
            return component;
        if (token.IsWord("object")) {
            std::unique_ptr<TovComponent> child = ReadObject(reader, depth + 1);
            // An object inside a non-container is outside the format: it is read (so its
            // errors still count) and dropped, and the outer object keeps its properties.
            if (auto* container = dynamic_cast<TovContainer*>(component.get())) {
                container->AddChild(std::move(child));
            }
            continue;
        }
        // Any other token, including a word such as "inherited", is read as a property name and
        // must be followed by '='.
        const TLfmToken assign = reader.NextOrFail();
        if (!assign.IsChar('='))
            ThrowLfmError(ELfmParserError::kAssignmentExpected);
        const TLfmToken value = reader.NextOrFail();
        // Apply returns false for a property this component does not take; SkipValue then consumes
        // the whole value, bracketed lists and collections included, so the next token starts the
        // next property.
        if (!target.Apply(token.Text, value, reader))
            reader.SkipValue(value);
    }
}

}  // namespace

std::unique_ptr<TovForm> TLfmParser::Parse(std::string_view text) {
    TLfmReader reader(text);
    // A missing or different first word gives no form rather than an error; keywords are
    // case-sensitive, so "Object" counts as different.
    if (!reader.Next().IsWord("object"))
        return nullptr;
    std::unique_ptr<TovComponent> top = ReadObject(reader, 1);
    // A top object that is not a form is destroyed here together with its children.
    if (!dynamic_cast<TovForm*>(top.get()))
        return nullptr;
    // The dynamic_cast check above is what lets the released pointer be cast statically.
    return std::unique_ptr<TovForm>(static_cast<TovForm*>(top.release()));
}

}  // namespace forms
