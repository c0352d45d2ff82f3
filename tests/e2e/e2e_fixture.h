#pragma once
// The fixture application of the end-to-end tests: forms "Orders" (1), "Clients" (2) and a
// child table of Orders captioned "Aaa lines" (3); users Anna (password "secret", role 7,
// which may not view Clients), boris and Carl.

namespace e2e {

inline constexpr const char* kFormsSchema = R"(
    create table ov_forms (id integer not null primary key, form blob sub_type text);
    create table ov_users (id integer not null primary key,
                           users blob sub_type text, roles blob sub_type text);
    insert into ov_forms (id, form) values (1, 'object A: TovForm
  Id = 1
  FormCaption = ''Orders''
end');
    insert into ov_forms (id, form) values (2, 'object B: TovForm
  Id = 2
  FormCaption = ''Clients''
end');
    insert into ov_forms (id, form) values (3, 'object C: TovForm
  Id = 3
  PId = 1
  FormCaption = ''Aaa lines''
end');
)";

inline constexpr const char* kUsers = R"(
    insert into ov_users (id, users, roles) values (1,
        '<users><user id="1" name="Anna" password="5ebe2294ecd0e0f08eab7690d2a6ee69" roleid="7"/>
                <user id="2" name="boris" password="x"/><user id="3" name="Carl" password="y"/></users>',
        '<roles><role id="7" name="R"><fright form="2" visible="0"/></role></roles>');
)";

}  // namespace e2e
