#include "support/strconsts.h"

#include <array>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace support {

namespace {

#define OV_RESOURCE_POINTER(ident, name, english) &rs::ident,
constexpr std::array kAllTexts{OV_RESOURCE_STRINGS(OV_RESOURCE_POINTER)};
#undef OV_RESOURCE_POINTER

// Current texts by resource name. Nodes of an unordered_map never move, so Tr can hand out
// references; values change only at start-up (translation) or in tests.
struct TTextTable {
    std::mutex Mutex;
    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, std::string, THash, std::equal_to<>> Texts;

    TTextTable() { Reset(); }
    void Reset() {
        for (const TResourceString* text : kAllTexts) {
            Texts.insert_or_assign(std::string(text->Name), std::string(text->English));
        }
    }
};

TTextTable& Table() {
    static TTextTable table;
    return table;
}

}  // namespace

std::span<const TResourceString* const> AllResourceStrings() {
    return kAllTexts;
}

const std::string& Tr(const TResourceString& text) {
    TTextTable& table = Table();
    const std::lock_guard lock(table.Mutex);
    auto found = table.Texts.find(text.Name);
    if (found == table.Texts.end()) {
        // A text made outside the list: remember its English wording so the reference lives.
        found = table.Texts.emplace(std::string(text.Name), std::string(text.English)).first;
    }
    return found->second;
}

bool SetTranslation(std::string_view name, std::string text) {
    TTextTable& table = Table();
    const std::lock_guard lock(table.Mutex);
    const auto found = table.Texts.find(name);
    if (found == table.Texts.end()) {
        return false;
    }
    found->second = std::move(text);
    return true;
}

void ResetTranslations() {
    TTextTable& table = Table();
    const std::lock_guard lock(table.Mutex);
    table.Reset();
}

}  // namespace support
