#pragma once
// A page being built for the rendering tests: a session with a cache folder under a fresh temp
// site folder, the page builder with its open record, and forms built in code.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "db/db_engine.h"
#include "db/query.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "host/html_show.h"
#include "host/session.h"
#include "pages/controls.h"
#include "support/folders.h"
#include "users/user_manager.h"

namespace pages::testing {

// Adds a component of kind T to `parent` at the given place; fields get `id` and the name
// "c<id>" (the key of control rights).
template <class T>
T& Add(forms::TovContainer& parent, int id, int left = 10, int top = 20, int width = 100,
       int height = 21) {
    auto component = std::make_unique<T>();
    if constexpr (std::is_base_of_v<forms::TovField, T>)
        component->Id = id;
    component->Name = "c" + std::to_string(id);
    component->Left = left;
    component->Top = top;
    component->Width = width;
    component->Height = height;
    return static_cast<T&>(*parent.AddChild(std::move(component)));
}

struct TColumn {
    std::string Name;
    db::TFieldType Type;
    db::TValue Value;
};

class TPageFixture {
public:
    // `engine` serves lookups; an unconnected engine does for pages without them.
    explicit TPageFixture(db::TDBEngine& engine) : Context{Page, engine, nullptr, nullptr} {
        static std::atomic<int> counter{0};
        site_ = std::filesystem::temp_directory_path() /
                ("pages_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        support::SetAppPath(site_.string());
        Session.Id = "secret-session-id";
        Session.CacheName = "c0ffee";
        std::filesystem::create_directories(support::CachePath(Session.CacheName));
        Session.FormId = 3;
        Session.Page = 2;
        Session.RecId = 12;
        Page.Session = &Session;
        Page.CanEdit = true;
        auto form = std::make_unique<forms::TovForm>();
        form->Id = 3;
        Form = Session.FormManager->Forms.Add(std::move(form));
    }
    ~TPageFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(site_, ignored);
    }

    // The open record: one row with these columns.
    void SetRecord(const std::vector<TColumn>& columns) {
        auto record = std::make_unique<db::TQuery>();
        for (const TColumn& column : columns)
            record->AddField(column.Name, column.Type);
        record->Append();
        for (size_t index = 0; index < columns.size(); ++index)
            record->Fields(static_cast<int>(index)).SetValue(columns[index].Value);
        record->Post();
        Page.Record = std::move(record);
    }

    // Logs in user 1 with role 1 whose form rights are `form_rights` (XML "fright" elements).
    void SetRole(const std::string& form_rights) {
        Session.UserManager->LoadDocuments(
            R"(<users><user id="1" name="u" roleid="1"/></users>)",
            "<roles><role id=\"1\" name=\"r\">" + form_rights + "</role></roles>");
        Session.UserManager->CurrentUserId = 1;
        Session.UserId = 1;
    }
    // The same with these control rights ("cright" elements) on form 3.
    void SetRoleRights(const std::string& control_rights) {
        SetRole(R"(<fright form="3" visible="1" editing="1">)" + control_rights + "</fright>");
    }

    std::string CachePath() const { return support::CachePath(Session.CacheName); }

    host::TSession Session;
    host::THtmlShow Page;
    forms::TovForm* Form = nullptr;
    TRenderContext Context;

private:
    std::filesystem::path site_;
};

}  // namespace pages::testing
