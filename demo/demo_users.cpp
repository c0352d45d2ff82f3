// The demo's users and roles. Each role shows one kind of right:
//   Sales     - may not change products (view only) and never sees a customer's credit limit
//               (a hidden control); may not delete customers.
//   Warehouse - does not see the customer list at all (a hidden form); sees only paid and
//               shipped orders (a record filter), may change an order only while it is paid
//               and not yet shipped (an edit condition), and may not touch the discount.
// The administrator has no role, and a user without a role has every right.

#include <string>

#include "demo_app.h"
#include "users/password.h"

namespace demo {

namespace {

// The designer writes "<" and ">" of conditions as XML entities; the reader decodes them.
const char* const kRoles = R"(<?xml version="1.0" encoding="UTF-8"?>
<roles>
  <role id="1" name="Sales">
    <fright form="1" visible="1" adding="1" editing="1" deleting="0">
      <cright name="ceCredit" visible="0" editing="0"/>
    </fright>
    <fright form="2" visible="1" adding="0" editing="0" deleting="0"/>
  </role>
  <role id="2" name="Warehouse">
    <fright form="1" visible="0"/>
    <fright form="3" visible="1" adding="0" editing="1" deleting="0"
            selcond="{[Status] = 'Paid' | [Status] = 'Shipped'}"
            editcond="[Status] = 'Paid'">
      <cright name="ceDiscount" visible="1" editing="0"/>
    </fright>
    <fright form="4" visible="1" adding="0" editing="0" deleting="0"/>
  </role>
</roles>
)";

std::string XmlAttribute(const std::string& text) {
    std::string escaped;
    for (const char character : text) {
        switch (character) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += character;
        }
    }
    return escaped;
}

int RoleId(const std::string& role) {
    if (role == "Sales")
        return 1;
    if (role == "Warehouse")
        return 2;
    return 0;  // names no role: every right
}

}  // namespace

const std::vector<TDemoUser>& DemoUsers() {
    static const std::vector<TDemoUser> users = {
        {"admin", "admin", ""},
        {"anna", "anna", "Sales"},
        {"boris", "boris", "Warehouse"},
    };
    return users;
}

std::string UsersXml() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<users>\n";
    int id = 0;
    for (const TDemoUser& user : DemoUsers()) {
        xml += "  <user id=\"" + std::to_string(++id) + "\" name=\"" + XmlAttribute(user.Name) +
               "\" password=\"" + users::Md5Hex(user.Password) + "\" roleid=\"" +
               std::to_string(RoleId(user.Role)) + "\"/>\n";
    }
    return xml + "</users>\n";
}

std::string RolesXml() {
    return kRoles;
}

}  // namespace demo
