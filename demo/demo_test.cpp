#include <gtest/gtest.h>

#include "db/testing/temp_database.h"
#include "demo_app.h"
#include "forms/form_walk.h"
#include "forms/lfm_parser.h"

namespace demo {
namespace {

TEST(Demo, EveryStoredFormParsesAndHasItsColumnsAndSampleRows) {
    db::testing::TTempDatabase database;
    db::TDBEngine& engine = database.Engine();
    BuildDemo(engine);

    auto stored = engine.OpenQuery("select id, form from ov_forms order by id");
    ASSERT_GE(stored->RecordCount(), 1);
    forms::TLfmParser parser;
    for (stored->First(); !stored->Eof(); stored->Next()) {
        std::unique_ptr<forms::TovForm> form = parser.Parse(stored->FieldByName("form").AsString());
        ASSERT_NE(form, nullptr);
        SCOPED_TRACE(form->FormCaption);
        EXPECT_EQ(form->Id, stored->FieldByName("id").AsInteger());
        ASSERT_NE(forms::FindGrid(*form, 0), nullptr);  // the list grid

        const std::string table = "t" + std::to_string(form->Id);
        auto rows = engine.OpenQuery("select * from " + table);
        EXPECT_GE(rows->RecordCount(), 50);
        for (const forms::TovField* field : forms::GetFields(*form))
            EXPECT_NE(rows->FindField("f" + std::to_string(field->Id)), nullptr) << field->Id;
        // New records continue after the samples.
        EXPECT_EQ(engine.GenId("gen_" + table).AsInteger(), rows->RecordCount() + 1);
    }
    EXPECT_EQ(engine.OpenQuery("select count(*) from ov_users")->Fields(0).AsInteger(), 0);
}

}  // namespace
}  // namespace demo
