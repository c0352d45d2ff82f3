// The record pages on the real server: the list with its heads, order, cells and pages, the
// edit page of a record and of a child row, and adding, saving and deleting with their
// messages. The database is only looked at through the pages, since the server holds it.

#include <ctime>
#include <string>
#include <vector>

#include "e2e_site.h"

namespace e2e {
namespace {

const std::string kForm = "application/x-www-form-urlencoded";

// One row of ov_forms holding a definition text.
std::string FormRow(int id, const std::string& definition) {
    std::string quoted;
    for (const char character : definition) {
        quoted += character;
        if (character == '\'')
            quoted += '\'';
    }
    return "insert into ov_forms (id, form) values (" + std::to_string(id) + ", '" + quoted +
           "');\n";
}

// Orders (1) with a child table Lines (3) shown in a grid, and Clients (2) that orders look up.
// The list of Orders sorts by Name, then by the file's name descending; Sum is hidden.
const std::string kOrders = R"(object Orders: TovForm
  Width = 600
  Height = 400
  Id = 1
  FormCaption = 'Orders'
  Templates.Strings = (
    'report.docx'
    'list.odt'
  )
  object edName: TovEdit
    Left = 8
    Top = 8
    Width = 100
    Height = 21
    TabOrder = 0
    Id = 1
    FieldName = 'Name'
    Required = True
  end
  object edSum: TovCalcEdit
    TabOrder = 1
    Id = 2
    FieldName = 'Sum'
    MinValue = 0
    MaxValue = 100
  end
  object lcClient: TovLookupComboBox
    TabOrder = 2
    Id = 3
    FieldName = 'Client'
    SourceTId = 2
    SourceFId = 21
  end
  object cbPaid: TovCheckBox
    TabOrder = 3
    Id = 4
    FieldName = 'Paid'
    CheckedText = 'yes'
    UnCheckedText = 'no'
  end
  object flDoc: TovFile
    TabOrder = 4
    Id = 5
    FieldName = 'Doc'
  end
  object ctNo: TovCounter
    TabOrder = 5
    Id = 6
    FieldName = 'No'
  end
  object deDate: TovDateEdit
    TabOrder = 6
    Id = 7
    FieldName = 'Date'
    DateNow = True
  end
  object edTotal: TovCalcEdit
    TabOrder = 7
    Id = 8
    FieldName = 'Total'
    Expression = '[Sum] * 2'
  end
  object gbExtra: TovGroupBox
    TabOrder = 9
    Left = 400
    Top = 8
    Width = 150
    Height = 60
    object chUrgent: TovCheckBox
      TabOrder = 8
      Id = 9
      FieldName = 'Urgent'
    end
  end
  object grLines: TovGrid
    Left = 10
    Top = 200
    Width = 300
    Height = 100
    Id = 3
  end
  object grList: TovGrid
    Id = 0
    Columns = <
      item
        Tag = 1
        Width = 100
      end
      item
        Tag = 2
        Width = 50
        Visible = False
      end
      item
        Tag = 5
        Width = 80
      end
      item
        Tag = 3
        Width = 90
      end
      item
        Tag = 4
        Width = 40
      end>
    SortCols = '0;0|2;1'
  end
end)";

const std::string kClients = R"(object Clients: TovForm
  Id = 2
  FormCaption = 'Clients'
  object lbBad: TovLabel
    Caption = 'Bad'
    Expression = '[Missing] + 1'
  end
  object edCName: TovEdit
    Id = 21
    FieldName = 'CName'
  end
  object grList: TovGrid
    Id = 0
    Columns = <
      item
        Tag = 21
        Width = 100
      end>
  end
end)";

std::string Lines(const std::string& presets) {
    return R"(object Lines: TovForm
  Id = 3
  PId = 1
  FormCaption = 'Lines'
)" + presets +
           R"(  object edItem: TovEdit
    TabOrder = 0
    Id = 31
    FieldName = 'Item'
  end
  object cbDone: TovCheckBox
    TabOrder = 1
    Id = 32
    FieldName = 'Done'
    CheckedText = 'yes'
    UnCheckedText = 'no'
  end
  object grList: TovGrid
    Id = 0
    Columns = <
      item
        Tag = 31
        Width = 70
        Title.Caption = ' '
      end
      item
        Tag = 32
        Width = 30
        Title.Caption = 'Done?'
      end>
  end
end)";
}

// Anna's role may delete a line only when it is done. Ben's role has a record filter on
// Clients that names no field, and may change only orders whose Sum is below 2. Cleo's role
// sees only the lines that are done, and not the orders' group box "gbExtra".
const std::string kSchema = R"(
    create table ov_forms (id integer not null primary key, form blob sub_type text);
    create table ov_users (id integer not null primary key,
                           users blob sub_type text, roles blob sub_type text);
    insert into ov_users (id, users, roles) values (1,
        '<users><user id="1" name="Anna" password="5ebe2294ecd0e0f08eab7690d2a6ee69" roleid="7"/>
                <user id="2" name="Ben" password="5ebe2294ecd0e0f08eab7690d2a6ee69" roleid="8"/>
                <user id="3" name="Cleo" password="5ebe2294ecd0e0f08eab7690d2a6ee69" roleid="9"/></users>',
        '<roles><role id="7" name="R"><fright form="3" visible="1" adding="1" editing="1"
          deleting="1" delcond="[Done] = 1"/></role>
          <role id="8" name="S"><fright form="2" visible="1" selcond="[Nope] = 1"/>
          <fright form="1" visible="1" adding="1" editing="1" deleting="1"
          editcond="[Sum] &lt; 2"/></role>
          <role id="9" name="T"><fright form="3" visible="1" adding="1" editing="1"
          deleting="1" selcond="[Done] = 1"/><fright form="1" visible="1" editing="1">
          <cright name="gbExtra" visible="0"/></fright></role></roles>');
    create table t1 (id integer not null primary key, f1 varchar(100), f2 double precision,
                     f3 integer, f4 smallint, f5 blob, f5src varchar(255), f5dest varchar(255),
                     f5d varchar(255), f6 integer, f7 date, f8 double precision,
                     f9 smallint);
    create table t2 (id integer not null primary key, f21 varchar(100));
    create table t3 (id integer not null primary key, pid integer, f31 varchar(100),
                     f32 smallint);
    create generator gen_t1;
    create generator gen_t2;
    create generator gen_t3;
    create generator gen_f6;
    set generator gen_t1 to 1000;
    set generator gen_t3 to 3000;
    set generator gen_f6 to 500;
)";

std::string Fixture(const std::string& line_presets, const std::string& data) {
    return kSchema + FormRow(1, kOrders) + FormRow(2, kClients) + FormRow(3, Lines(line_presets)) +
           data;
}

// Two orders named A (told apart by the file's name) and one named B; lines of order 1.
const std::string kOrderRows = R"(
    insert into t2 (id, f21) values (1, 'Acme');
    insert into t2 (id, f21) values (2, 'Unused');
    insert into t1 (id, f1, f2, f3, f4, f5d, f9) values (1, 'A', 1, 1, 1, 'x.txt', 1);
    insert into t1 (id, f1, f2, f3, f4, f5d) values (2, 'A', 2, null, 0, 'z.txt');
    insert into t1 (id, f1, f2, f3, f4, f5d) values (3, 'B', 3, null, null, 'a<b>.txt');
    insert into t3 (id, pid, f31, f32) values (11, 1, 'bolt', 1);
    insert into t3 (id, pid, f31, f32) values (12, 1, 'nut', 0);
    insert into t3 (id, pid, f31, f32) values (13, 3, 'screw', 1);
)";

// Markers around each placeholder, so that a test can take one part of the page.
void WriteTemplates(const TSite& site) {
    WriteFile(site.Folder() / "html" / "form.html",
              "<T>[title]</T><B>[buttons]</B><L>[lasteditrecords]</L><P>[pages]</P>"
              "<C>[content]</C>");
    WriteFile(site.Folder() / "html" / "editform.html",
              "<S>[css]</S><T>[title]</T><A>[action]</A><B>[buttons]</B><E>[errors]</E>"
              "<C>[content]</C>");
}

std::string Part(const std::string& page, const std::string& tag) {
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    const size_t start = page.find(open);
    const size_t end = page.rfind(close);
    if (start == std::string::npos || end == std::string::npos || end < start)
        return "(no " + tag + ")";
    return page.substr(start + open.size(), end - start - open.size());
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

class PagesTest : public ::testing::Test {
protected:
    explicit PagesTest(const std::string& fixture = Fixture("", kOrderRows))
        : site_(fixture), server_(site_) {
        WriteTemplates(site_);
    }
    void SetUp() override {
        ASSERT_TRUE(server_.Started()) << ReadFile(site_.Folder() / "stdout.txt");
        Login(1);
    }
    void Login(int user) {
        auto client = server_.Client();
        const auto login =
            client.Post("/?login", "user=" + std::to_string(user) + "&pwd=secret", kForm);
        ASSERT_TRUE(login);
        cookie_ = "id=" + SetCookie(login, "id").value();
    }

    std::string Get(const std::string& target) {
        auto client = server_.Client();
        const auto answer = client.Get(target, Cookies(cookie_));
        if (!answer)
            return "(no answer)";
        EXPECT_EQ(answer->status, 200) << target;
        return answer->body;
    }
    std::string Post(const std::string& target, const std::string& body) {
        auto client = server_.Client();
        const auto answer = client.Post(target, Cookies(cookie_), body, kForm);
        if (!answer)
            return "(no answer)";
        EXPECT_EQ(answer->status, 200) << target;
        return answer->body;
    }
    // The id a redirect to an edit page ends with ("...&rec=1001" or "...&row=3001").
    static std::string RedirectedId(const std::string& page) {
        const size_t quote = page.find("\"></head>");
        const size_t equals = page.rfind('=', quote);
        return page.substr(equals + 1, quote - equals - 1);
    }

    TSite site_;
    TServer server_;
    std::string cookie_;
};

TEST_F(PagesTest, ListWritesHeadsCellsAndOrderOfTheListGrid) {
    const std::string page = Get("/?fm=1&pg=1");
    EXPECT_EQ(Part(page, "T"), "Orders");
    EXPECT_EQ(Part(page, "P"), "");
    // The hidden Sum column has no col, no head and no cells; the second sort entry carries
    // its number; a file column sorts by the file's name, so the two A rows come z, x.
    EXPECT_EQ(Part(page, "C"),
              "<colgroup><col width=100px><col width=100px><col width=80px><col width=90px>"
              "<col width=40px></colgroup><thead><tr><th></th>"
              "<th><span class=sort><img class=sort src=\"img/up_arrow.png\">Name</span></th>"
              "<th><span class=sort>2<img class=sort src=\"img/down_arrow.png\">Doc</span></th>"
              "<th>Client</th><th>Paid</th></tr></thead><tbody>"
              "<tr><td><a class=edit href=\"?fm=1&pg=1&rec=2\">Edit</a></td>"
              "<td>A</td><td>z.txt</td><td></td><td>no</td></tr>"
              "<tr class=alt><td><a class=edit href=\"?fm=1&pg=1&rec=1\">Edit</a></td>"
              "<td>A</td><td>x.txt</td><td>Acme</td><td>yes</td></tr>"
              "<tr><td><a class=edit href=\"?fm=1&pg=1&rec=3\">Edit</a></td>"
              "<td>B</td><td>a&lt;b&gt;.txt</td><td></td><td>no</td></tr></tbody>");
    EXPECT_EQ(Part(page, "B"),
              "<input type=button value=\"Append\" onclick=\"location.href='?fm=1&pg=1&new'\">"
              "&nbsp;<select id=filters><option value=1>Orders</option>"
              "<option value=3>Lines</option></select>&nbsp;"
              "<input type=button value=\"Filter\" onclick=\"location.href='?fm=1&pg=1&flt='+"
              "document.getElementById('filters').options[document.getElementById('filters')."
              "selectedIndex].value\">&nbsp;<input type=button value=\"Sort\" "
              "onclick=\"location.href='?fm=1&pg=1&sort'\">");
}

TEST_F(PagesTest, EditPageShowsChildGridWithStoredCheckBoxValues) {
    const std::string page = Get("/?fm=1&pg=1&rec=1");
    EXPECT_EQ(Part(page, "A"), "?fm=1&pg=1&rec=1&post");
    EXPECT_EQ(Part(page, "B"),
              "<input type=submit value=\"OK\">&nbsp;<input type=button value=\"Back\" "
              "onclick=\"location.href='?fm=1&pg=1'\">&nbsp;<input type=button value=\"Delete\" "
              "onclick=\"location.href='?fm=1&pg=1&rec=1&del'\">&nbsp;<select id=tmplts>"
              "<option value=0>report</option><option value=1>list</option></select>&nbsp;"
              "<input type=button value=\"Print\" onclick=\"location.href='?fm=1&pg=1&rec=1&print='"
              "+document.forms[0].tmplts.options[document.forms[0].tmplts.selectedIndex].value\">");
    const std::string grid =
        "<div style=\"border: 1px solid; overflow: auto; position: absolute; left: 10px; "
        "top: 200px; width: 300px; height: 100px; \"><table><colgroup><col><col width=70px>"
        "<col width=30px></colgroup><thead><tr><th></th><th>Item</th><th>Done?</th></tr>"
        "</thead><tbody><tr><td><a class=edit href=\"?fm=1&pg=1&rec=1&tbl=3&row=11\">Edit</a>"
        "<td>bolt</td><td>1</td></tr><tr class=alt><td><a class=edit "
        "href=\"?fm=1&pg=1&rec=1&tbl=3&row=12\">Edit</a><td>nut</td><td>0</td></tr>"
        "</tbody></table><br>&nbsp;<input type=button value=\"Append\" "
        "onclick=\"location.href='?fm=1&pg=1&rec=1&tbl=3&new'\"></div>";
    EXPECT_NE(Part(page, "C").find(grid), std::string::npos) << Part(page, "C");
}

TEST_F(PagesTest, EditPageOfChildRowGoesBackToTheParentAndActsOnTheRow) {
    const std::string page = Get("/?fm=1&pg=1&rec=1&tbl=3&row=12");
    EXPECT_EQ(Part(page, "T"), "Lines");
    EXPECT_EQ(Part(page, "A"), "?fm=1&pg=1&rec=1&tbl=3&row=12&post");
    // Row 12 is not done: the role's delete condition disables Delete.
    EXPECT_EQ(Part(page, "B"),
              "<input type=submit value=\"OK\">&nbsp;<input type=button value=\"Back\" "
              "onclick=\"location.href='?fm=1&pg=1&rec=1'\">&nbsp;<input type=button "
              "value=\"Delete\" onclick=\"location.href='?fm=1&pg=1&rec=1&tbl=3&row=12&del'\" "
              "disabled >");
}

TEST_F(PagesTest, NewRecordGetsGeneratedValuesAndOpensItsEditPage) {
    const std::string added = Get("/?fm=1&pg=1&new");
    EXPECT_EQ(added, Redirect("?fm=1&pg=1&rec=1001"));
    const std::string page = Get("/?fm=1&pg=1&rec=1001");
    const std::string content = Part(page, "C");
    EXPECT_NE(content.find("name=f6 type=text value=\"501\""), std::string::npos) << content;
    EXPECT_NE(content.find("name=f7 type=text value=\"" + Today() + "\""), std::string::npos)
        << content;
    EXPECT_NE(content.find("name=f4 value=\"1\" tabindex="), std::string::npos) << content;

    // A new row of the child grid belongs to the record and opens as a row.
    EXPECT_EQ(Get("/?fm=1&pg=1&rec=1001&tbl=3&new"),
              Redirect("?fm=1&pg=1&rec=1001&tbl=3&row=3001"));
    EXPECT_NE(Get("/?fm=1&pg=1&rec=1001").find("&tbl=3&row=3001\">Edit</a>"), std::string::npos);
}

TEST_F(PagesTest, SaveReportsEachRefusedValueOnceOnTheEditPage) {
    struct TCase {
        std::string Body;
        std::string Errors;
    };
    const TCase cases[] = {
        {"f1=x&f2=7&f6=7.5&f7=31.02.2024",
         "Incorrect field value [No]<br>Incorrect field value [Date]<br>"},
        {"f1=&f2=150", "Name: value is required<br>Sum: value should be from 0 to 100<br>"},
        {"f1=x&f2=abc", "Incorrect field value [Sum]<br>"},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Body);
        EXPECT_EQ(Post("/?fm=1&pg=1&rec=1&post", row.Body), Redirect("?fm=1&pg=1&rec=1"));
        EXPECT_EQ(Part(Get("/?fm=1&pg=1&rec=1"), "E"), row.Errors);
        EXPECT_EQ(Part(Get("/?fm=1&pg=1&rec=1"), "E"), "");  // shown once
    }
    // The refused 150 and abc kept the Sum stored by the first save.
    const std::string content = Part(Get("/?fm=1&pg=1&rec=1"), "C");
    EXPECT_NE(content.find("name=f2 type=text value=\"7\""), std::string::npos) << content;
}

TEST_F(PagesTest, SaveStoresValuesAndCalculatedFieldsThenGoesToTheList) {
    EXPECT_EQ(Post("/?fm=1&pg=1&rec=2&post", "f1=Zed&f2=21.5&f3=1&f6=9&f7=1.2.2024"),
              Redirect("?fm=1&pg=1"));
    const std::string content = Part(Get("/?fm=1&pg=1&rec=2"), "C");
    for (const std::string expected :
         {"name=f1 type=text value=\"Zed\"", "name=f8 type=text value=\"43\"",
          "name=f6 type=text value=\"9\"", "name=f7 type=text value=\"01.02.2024\""}) {
        EXPECT_NE(content.find(expected), std::string::npos) << expected << "\n" << content;
    }
    // The unchecked box (sent as nothing) is stored as 0; the file's name box, not sent at
    // all, keeps its value (only a box sent empty empties a field).
    EXPECT_NE(
        Part(Get("/?fm=1&pg=1"), "C").find("<td>Zed</td><td>z.txt</td><td>Acme</td><td>no</td>"),
        std::string::npos);
}

TEST_F(PagesTest, SaveNeedsAPostedForm) {
    auto client = server_.Client();
    const auto answer = client.Get("/?fm=1&pg=1&rec=1&post", Cookies(cookie_));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
    EXPECT_NE(Part(Get("/?fm=1&pg=1"), "C").find("<td>A</td><td>x.txt</td>"), std::string::npos);
}

TEST_F(PagesTest, LastEditedKeepsTheTenNewestSavesNewestFirst) {
    for (int added = 1001; added <= 1008; ++added) {
        ASSERT_EQ(Get("/?fm=1&pg=1&new"), Redirect("?fm=1&pg=1&rec=" + std::to_string(added)));
    }
    std::vector<int> saved = {1, 2, 3};
    for (int added = 1001; added <= 1008; ++added)
        saved.push_back(added);
    for (const int rec : saved) {
        const std::string id = std::to_string(rec);
        EXPECT_EQ(Post("/?fm=1&pg=1&rec=" + id + "&post", "f1=N" + id + "&f2=5&f3=1"),
                  Redirect("?fm=1&pg=1"));
    }
    // Eleven saves: the first record is gone; saving 2 again moves it to the front.
    EXPECT_EQ(Post("/?fm=1&pg=1&rec=2&post", "f1=N2&f2=5&f3=1"), Redirect("?fm=1&pg=1"));
    std::string expected = "<a class=le href=\"?fm=1&pg=1&rec=2\">N2 5 Acme </a>";
    for (int rec = 1008; rec >= 1001; --rec) {
        const std::string id = std::to_string(rec);
        expected +=
            "&nbsp;|&nbsp;<a class=le href=\"?fm=1&pg=1&rec=" + id + "\">N" + id + " 5 Acme </a>";
    }
    expected += "&nbsp;|&nbsp;<a class=le href=\"?fm=1&pg=1&rec=3\">N3 5 Acme </a>";
    EXPECT_EQ(Part(Get("/?fm=1&pg=1"), "L"), expected);

    // A long caption is cut to 22 characters and "..."; what the user typed is escaped.
    EXPECT_EQ(Post("/?fm=1&pg=1&rec=3&post", "f1=%3Cb%3E" + std::string(27, 'x') + "&f2=5"),
              Redirect("?fm=1&pg=1"));
    EXPECT_TRUE(Part(Get("/?fm=1&pg=1"), "L")
                    .starts_with("<a class=le href=\"?fm=1&pg=1&rec=3\">&lt;b&gt;" +
                                 std::string(19, 'x') + "...</a>&nbsp;|&nbsp;"));
}

TEST_F(PagesTest, DeleteIsRefusedWhileALookupPointsToTheRecord) {
    EXPECT_EQ(Get("/?fm=2&pg=1&rec=1&del"), Redirect("?fm=2&pg=1&rec=1"));
    // The label whose expression names no field reports itself on every showing.
    const std::string errors = Part(Get("/?fm=2&pg=1&rec=1"), "E");
    EXPECT_TRUE(errors.starts_with("Bad: ")) << errors;
    EXPECT_TRUE(errors.ends_with("<br>Can not delete record, because it use")) << errors;
    EXPECT_EQ(Get("/?fm=2&pg=1&rec=2&del"), Redirect("?fm=2&pg=1"));
    const std::string list = Part(Get("/?fm=2&pg=1"), "C");
    EXPECT_NE(list.find("<td>Acme</td>"), std::string::npos);
    EXPECT_EQ(list.find("Unused"), std::string::npos);
}

TEST_F(PagesTest, DeleteFollowsTheRoleConditionsOfChildRows) {
    // Order 1 has a line that is not done, which the role may not delete.
    EXPECT_EQ(Get("/?fm=1&pg=1&rec=1&del"), Redirect("?fm=1&pg=1&rec=1"));
    EXPECT_EQ(Part(Get("/?fm=1&pg=1&rec=1"), "E"),
              "Access to the table [Lines] is limited. Deleting is not possible.");
    EXPECT_TRUE(Get("/?fm=1&pg=1&rec=1&tbl=3&row=12&del").starts_with("ERROR Access denied"));
    EXPECT_EQ(Get("/?fm=1&pg=1&rec=1&tbl=3&row=11&del"), Redirect("?fm=1&pg=1&rec=1"));

    // Order 3's only line is done: the order goes, and leaves the recently saved bar.
    EXPECT_EQ(Post("/?fm=1&pg=1&rec=3&post", "f1=B"), Redirect("?fm=1&pg=1"));
    EXPECT_EQ(Get("/?fm=1&pg=1&rec=3&del"), Redirect("?fm=1&pg=1"));
    const std::string list = Get("/?fm=1&pg=1");
    EXPECT_EQ(Part(list, "L"), "");
    EXPECT_EQ(Part(list, "C").find("rec=3\""), std::string::npos);
    EXPECT_EQ(Part(Get("/?fm=1&pg=1&rec=1"), "C").find("row=11"), std::string::npos);
}

TEST_F(PagesTest, RoleConditionsLimitWhatAUserSeesAndChanges) {
    Login(2);
    // A record filter that cannot be read shows its message and no records at all.
    const std::string clients = Get("/?fm=2&pg=1");
    EXPECT_EQ(Part(clients, "P"), "");
    const std::string table = Part(clients, "C");
    EXPECT_EQ(table.find("class=edit"), std::string::npos) << table;
    EXPECT_NE(table.find("</tr></thead><tbody><tr><td>"), std::string::npos) << table;
    EXPECT_NE(table.find("Nope"), std::string::npos) << table;
    EXPECT_TRUE(table.ends_with("</td></tr></tbody>")) << table;

    // Order 2 fails the edit condition: OK, Delete and the grid's Append are disabled, and a
    // save is refused; order 1 may change.
    const std::string page = Get("/?fm=1&pg=1&rec=2");
    EXPECT_TRUE(Part(page, "B").starts_with("<input  disabled type=submit value=\"OK\">"));
    EXPECT_TRUE(Part(page, "B").find("&del'\" disabled >&nbsp;<select id=tmplts>") !=
                std::string::npos);
    EXPECT_NE(Part(page, "C").find("&tbl=3&new'\" disabled ></div>"), std::string::npos);
    EXPECT_TRUE(Post("/?fm=1&pg=1&rec=2&post", "f1=Changed").starts_with("ERROR Access denied"));
    EXPECT_EQ(Post("/?fm=1&pg=1&rec=1&post", "f1=Changed&f2=1"), Redirect("?fm=1&pg=1"));
    const std::string list = Part(Get("/?fm=1&pg=1"), "C");
    EXPECT_NE(list.find("<td>Changed</td>"), std::string::npos);
    EXPECT_NE(list.find("<td>A</td><td>z.txt</td>"), std::string::npos);
}

TEST_F(PagesTest, ARowIsReachedOnlyThroughItsOwnRecord) {
    // Line 13 belongs to order 3, line 11 to order 1; form 2 has no child table, and the lines
    // form is no top-level form.
    const char* const forged[] = {
        "/?fm=1&pg=1&rec=1&tbl=3&row=13",
        "/?fm=1&pg=1&rec=1&tbl=3&row=13&del",
        "/?fm=2&pg=1&rec=1&tbl=3&row=11",
        "/?fm=2&pg=1&rec=1&tbl=3&new",
        "/?fm=3&pg=1&rec=13",
        "/?fm=3&pg=1&rec=13&del",
    };
    for (const char* target : forged) {
        EXPECT_TRUE(Get(target).starts_with("ERROR Access denied")) << target;
    }
    EXPECT_TRUE(Post("/?fm=1&pg=1&rec=1&tbl=3&row=13&post", "f31=stolen")
                    .starts_with("ERROR Access denied"));
    // Through its own order the line is there, unchanged.
    const std::string line = Get("/?fm=1&pg=1&rec=3&tbl=3&row=13");
    EXPECT_FALSE(line.starts_with("ERROR")) << line;
    EXPECT_NE(Part(line, "C").find("value=\"screw\""), std::string::npos);
}

TEST_F(PagesTest, ASaveKeepsTheFieldsOfAGroupTheRoleMayNotSee) {
    Login(3);
    const std::string page = Part(Get("/?fm=1&pg=1&rec=1"), "C");
    EXPECT_EQ(page.find("name=f9"), std::string::npos) << page;  // the box is not on the page
    EXPECT_EQ(Post("/?fm=1&pg=1&rec=1&post", "f1=A2&f2=1&f4=1"), Redirect("?fm=1&pg=1"));
    Login(1);
    const std::string saved = Part(Get("/?fm=1&pg=1&rec=1"), "C");
    EXPECT_NE(saved.find("name=f1 type=text value=\"A2\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("name=f9 value=\"1\" checked"), std::string::npos) << saved;
}

TEST_F(PagesTest, AChildGridShowsOnlyTheRowsTheRoleSees) {
    Login(3);
    const std::string grid = Part(Get("/?fm=1&pg=1&rec=1"), "C");
    EXPECT_NE(grid.find("row=11\""), std::string::npos) << grid;
    EXPECT_EQ(grid.find("row=12\""), std::string::npos) << grid;
    EXPECT_TRUE(Get("/?fm=1&pg=1&rec=1&tbl=3&row=12").starts_with("ERROR Access denied"));
}

// Lines start with the preset "bolts only"; 41 clients fill three pages.
std::string FilteredFixture() {
    std::string data = kOrderRows;
    for (int id = 3; id <= 41; ++id) {
        data += "insert into t2 (id, f21) values (" + std::to_string(id) + ", 'C" +
                std::to_string(id) + "');\n";
    }
    return Fixture("  Filters.Strings = (\n    'Bolts=FILTER:31|0|0|bolt;'\n  )\n", data);
}

class FilteredPagesTest : public PagesTest {
protected:
    FilteredPagesTest() : PagesTest(FilteredFixture()) {}
};

TEST_F(FilteredPagesTest, ChildFilterKeepsParentsWithMatchingRows) {
    const std::string content = Part(Get("/?fm=1&pg=1"), "C");
    EXPECT_NE(content.find("rec=1\""), std::string::npos);
    EXPECT_EQ(content.find("rec=2\""), std::string::npos);
    EXPECT_EQ(content.find("rec=3\""), std::string::npos);
    // The grid of the edit page shows every row of the record, filtered or not.
    EXPECT_NE(Part(Get("/?fm=1&pg=1&rec=1"), "C").find("<td>nut</td>"), std::string::npos);
}

TEST_F(FilteredPagesTest, FortyOneRecordsMakeThreePages) {
    const std::string first = Get("/?fm=2&pg=1");
    EXPECT_NE(Part(first, "P").find("onclick=\"location.href='?fm=2&pg=3'\">"), std::string::npos);
    const std::string last = Get("/?fm=2&pg=3");
    EXPECT_NE(Part(last, "P").find("<span style=\"vertical-align: middle; \">3</span>"),
              std::string::npos);
    EXPECT_EQ(Part(last, "C").find("<tr class=alt>"), std::string::npos);
    EXPECT_NE(Part(last, "C").find("<tr><td>"), std::string::npos);
}

}  // namespace
}  // namespace e2e
