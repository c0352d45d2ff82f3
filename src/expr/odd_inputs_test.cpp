// Every file of the fuzzer's corpus (seeds and whatever the fuzzer found) builds and
// evaluates to a value or an exception, never a crash.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/query.h"
#include "expr/evaluate.h"
#include "expr/test_forms.h"
#include "host/session.h"

namespace expr {
namespace {

std::filesystem::path CorpusFolder() {
    return std::filesystem::path(__FILE__).parent_path() / "../../tests/fuzz/expr_fuzz_corpus";
}

TEST(OddInputs, EndInAValueOrAnException) {
    host::TSession session;
    const testing::TShopForms shop = testing::AddShopForms(*session.FormManager);
    testing::AddLabel(*shop.Orders, "A", "[B] + 1");
    testing::AddLabel(*shop.Orders, "B", "[A] * 2");
    db::TQuery record;
    record.AddField("id", db::TFieldType::Integer);
    record.AddField("f4", db::TFieldType::Float);
    record.AddField("f7", db::TFieldType::String);
    record.Append();
    record.FieldByName("id").SetValue(10);
    record.FieldByName("f4").SetValue(12.5);
    record.FieldByName("f7").SetValue("note");
    record.Post();
    const TEvalContext context{&session, nullptr, shop.Orders, &record, "1"};

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder())) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        try {
            EvalExpr(context, text.str(), TLabelUse::Resolve);
        } catch (const std::exception&) {
            // An error is a fine answer to odd input.
        }
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace expr
