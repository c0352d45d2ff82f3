// Form 1, "Customers": the companies the business sells to. Shows free-text and fixed combo
// boxes, a check box with texts, a number with precision and range, a date filled with today,
// a counter, a memo, a file field, a calculated label, a group box and a page control.

#include <string>

#include "demo_app.h"
#include "sample_data.h"

namespace demo {

namespace {

// Each Filters line is "caption=filter text". The test takes everything after the '=' and skips an
// empty text such as "All customers". The label's Expression is computed from the "Customer since"
// field and today's date. Inside these single-quoted strings a doubled quote stands for one quote,
// so DefaultValue holds the quoted literal 'Retail'. The counter's Id 10 is what names its
// generator gen_f10. In the grid, Tag 5 (E-mail) is present but hidden.
const char* const kDefinition = R"(object fmCustomers: TovForm
  Left = 0
  Top = 0
  Width = 640
  Height = 420
  Font.Name = 'Arial'
  Font.Height = -13
  Id = 1
  PId = 0
  FormCaption = 'Customers'
  Filters.Strings = (
    'All customers='
    'Active=FILTER:6|0|0|1;'
    'Wholesale=FILTER:3|0|0|Wholesale;'
    'Partners=FILTER:3|0|0|Partner;'
    'Without city=FILTER:2|0|1|'
  )
  object lbNumber: TovLabel
    Left = 16
    Top = 16
    Width = 100
    Height = 16
    Caption = 'Customer no.'
  end
  object ctNumber: TovCounter
    Left = 130
    Top = 12
    Width = 80
    Height = 24
    TabOrder = 0
    Id = 10
    FieldName = 'Customer no.'
    ReadOnly = True
  end
  object lbYears: TovLabel
    Left = 230
    Top = 16
    Width = 300
    Height = 16
    Font.Color = clNavy
    Font.Style = [fsItalic]
    Caption = 'Years as customer'
    Expression = 'IIF(YEARSBETWEEN([Customer since], DATE) < 1, ''New customer'', ''Customer for '' + CSTR(YEARSBETWEEN([Customer since], DATE)) + '' year(s)'')'
  end
  object lbName: TovLabel
    Left = 16
    Top = 48
    Width = 100
    Height = 16
    Caption = 'Name'
  end
  object edName: TovEdit
    Left = 130
    Top = 44
    Width = 300
    Height = 24
    TabOrder = 1
    Id = 1
    FieldName = 'Name'
    Required = True
  end
  object lbCategory: TovLabel
    Left = 16
    Top = 80
    Width = 100
    Height = 16
    Caption = 'Category'
  end
  object cbCategory: TovComboBox
    Left = 130
    Top = 76
    Width = 160
    Height = 24
    TabOrder = 2
    Id = 3
    FieldName = 'Category'
    Items.Strings = (
      'Retail'
      'Wholesale'
      'Partner'
    )
    Style = csDropDownList
    DefaultValue = '''Retail'''
  end
  object chActive: TovCheckBox
    Left = 310
    Top = 78
    Width = 160
    Height = 20
    TabOrder = 3
    Id = 6
    FieldName = 'Active'
    Caption = 'Active customer'
    CheckedText = 'Yes'
    UnCheckedText = 'No'
  end
  object lbCity: TovLabel
    Left = 16
    Top = 112
    Width = 100
    Height = 16
    Caption = 'City'
  end
  object cbCity: TovComboBox
    Left = 130
    Top = 108
    Width = 200
    Height = 24
    TabOrder = 4
    Id = 2
    FieldName = 'City'
    Items.Strings = (
      'Moscow'
      'Saint Petersburg'
      'Kazan'
      'Novosibirsk'
      'Yekaterinburg'
      'Samara'
      'Тверь'
    )
    Style = csDropDown
  end
  object pcCustomer: TovPageControl
    Left = 16
    Top = 148
    Width = 600
    Height = 250
    TabOrder = 5
    object tsDetails: TovTabSheet
      Caption = 'Details'
      object gbContact: TovGroupBox
        Left = 8
        Top = 8
        Width = 380
        Height = 100
        TabOrder = 0
        Caption = 'Contact'
        object lbPhone: TovLabel
          Left = 12
          Top = 28
          Width = 80
          Height = 16
          Caption = 'Phone'
        end
        object edPhone: TovEdit
          Left = 100
          Top = 24
          Width = 260
          Height = 24
          TabOrder = 0
          Id = 4
          FieldName = 'Phone'
        end
        object lbEmail: TovLabel
          Left = 12
          Top = 60
          Width = 80
          Height = 16
          Caption = 'E-mail'
        end
        object edEmail: TovEdit
          Left = 100
          Top = 56
          Width = 260
          Height = 24
          TabOrder = 1
          Id = 5
          FieldName = 'E-mail'
        end
      end
      object lbCredit: TovLabel
        Left = 8
        Top = 128
        Width = 110
        Height = 16
        Caption = 'Credit limit'
      end
      object ceCredit: TovCalcEdit
        Left = 130
        Top = 124
        Width = 120
        Height = 24
        TabOrder = 1
        Id = 7
        FieldName = 'Credit limit'
        Precission = 2
        MinValue = 0
        MaxValue = 50000
      end
      object lbSince: TovLabel
        Left = 8
        Top = 160
        Width = 110
        Height = 16
        Caption = 'Customer since'
      end
      object deSince: TovDateEdit
        Left = 130
        Top = 156
        Width = 120
        Height = 24
        TabOrder = 2
        Id = 8
        FieldName = 'Customer since'
        DateNow = True
      end
    end
    object tsNotes: TovTabSheet
      Caption = 'Notes and contract'
      object meNotes: TovMemo
        Left = 8
        Top = 8
        Width = 570
        Height = 130
        TabOrder = 0
        Id = 9
        FieldName = 'Notes'
      end
      object lbContract: TovLabel
        Left = 8
        Top = 160
        Width = 110
        Height = 16
        Caption = 'Contract'
      end
      object flContract: TovFile
        Left = 130
        Top = 156
        Width = 260
        Height = 24
        TabOrder = 1
        Id = 11
        FieldName = 'Contract'
        StorageType = 0
      end
    end
  end
  object grCustomers: TovGrid
    Left = 16
    Top = 404
    Width = 600
    Height = 10
    Id = 0
    Columns = <
      item
        Tag = 10
        Width = 80
        Title.Caption = 'No.'
      end
      item
        Tag = 1
        Width = 220
        Title.Caption = 'Name'
      end
      item
        Tag = 2
        Width = 130
        Title.Caption = 'City'
      end
      item
        Tag = 3
        Width = 90
        Title.Caption = 'Category'
      end
      item
        Tag = 6
        Width = 60
        Title.Caption = 'Active'
      end
      item
        Tag = 7
        Width = 90
        Title.Caption = 'Credit limit'
      end
      item
        Tag = 8
        Width = 100
        Title.Caption = 'Since'
      end
      item
        Tag = 5
        Width = 160
        Title.Caption = 'E-mail'
        Visible = False
      end
      item
        Tag = 11
        Width = 120
        Title.Caption = 'Contract'
      end>
    SortCols = '1;0'
  end
end
)";

// Column fN holds the field with Id N. The file field, Id 11, takes f11 for its bytes plus the
// companion columns f11src, f11dest and f11d. There are two generators: gen_t1 for row ids and
// gen_f10 for the counter field.
const char* const kSchema = R"(
    create table t1 (
        id integer not null primary key,
        f1 varchar(200),
        f2 varchar(100),
        f3 varchar(50),
        f4 varchar(50),
        f5 varchar(200),
        f6 smallint,
        f7 double precision,
        f8 date,
        f9 blob sub_type text,
        f10 integer,
        f11 blob sub_type binary,
        f11src varchar(1000),
        f11dest varchar(255),
        f11d varchar(255)
    );
    create generator gen_t1;
    create generator gen_f10;
)";

// Names, the active flag, e-mails, the counter and the contracts come from the id. City, category,
// phone, credit and date come from a TSampleRandom seeded with 1. Dates are relative to
// context.Today.
void FillSample(db::TDBEngine& engine, const TSampleContext& context) {
    static const char* const first_words[] = {"Blue",  "Golden", "Nordic", "Volga", "Silver",
                                              "Green", "Ural",   "Baltic", "Sunny", "Берёзка"};
    static const char* const second_words[] = {"River",  "Hill",   "Oak",   "Star",
                                               "Bridge", "Harbor", "Field", "Stone"};
    static const char* const suffixes[] = {"Trading", "Supplies", "Foods", "Ltd",
                                           "& Sons",  "Market",   "Group"};
    // Most cities are among the combo box's items; the rest were typed in as free text.
    static const char* const cities[] = {
        "Moscow", "Saint Petersburg", "Kazan",       "Novosibirsk", "Samara",
        "Тверь",  "Moscow",           "Vladivostok", "Kazan",       "Tula"};
    // "Retail" is listed twice, so Pick has two chances at it, while the Wholesale and Partner
    // presets still have rows to match.
    static const char* const categories[] = {"Retail", "Retail", "Wholesale", "Partner"};
    TSampleRandom random(1);
    const int64_t today = db::DaysFromDate(context.Today);
    for (int id = 1; id <= kCustomerCount; ++id) {
        // For example, id 23 gives first_words[3] = "Volga", second_words[(2 + 23) % 8 = 1] =
        // "Hill" and suffixes[23 % 7 = 2] = "Foods", which makes "Volga Hill Foods".
        const std::string name = std::string(first_words[id % 10]) + " " +
                                 second_words[(id / 10 + id) % 8] + " " + suffixes[id % 7];
        // Every 13th id (13, 26, … 117) gets a NULL city, 9 rows in all. These are the rows the
        // "Without city" preset finds.
        const db::TValue city = id % 13 == 0 ? db::TValue::Null() : db::TValue(random.Pick(cities));
        // Phones have the shape "+7 (9xx) xxx-xx-xx", with each group built from a random.Below
        // draw added to a base of 10 or 100.
        const std::string phone = "+7 (9" + std::to_string(10 + random.Below(90)) + ") " +
                                  std::to_string(100 + random.Below(900)) + "-" +
                                  std::to_string(10 + random.Below(90)) + "-" +
                                  std::to_string(10 + random.Below(90));
        // The id makes every e-mail distinct.
        const std::string email = "office" + std::to_string(id) + "@customer.example";
        // The credit limit is NULL on every 9th id. Otherwise it is 500 times (1 +
        // random.Below(60)), so always a multiple of 500.
        const db::TValue credit =
            id % 9 == 0 ? db::TValue::Null() : db::TValue(500.0 * (1 + random.Below(60)));
        // The customer-since date lies at least 30 days before Today, further back by
        // random.Below(3000) days.
        const db::TDateTime since{static_cast<double>(today - 30 - random.Below(3000))};
        // The note uses CR LF between its two lines so the memo shows a line break.
        const db::TValue notes =
            id % 4 == 0 ? db::TValue("Prefers delivery before noon.\r\nInvoices by e-mail.")
                        : db::TValue::Null();
        db::TValue contract = db::TValue::Null(), contract_src = db::TValue::Null(),
                   contract_name = db::TValue::Null();
        // Only ids ending in 1 (1, 11, … 111) get a contract, 12 rows in all. f11dest is left out
        // of the insert, so it stays NULL.
        if (id % 10 == 1) {
            const std::string file = "contract-" + std::to_string(id);
            // The contract's bytes are a short text. f11src gets a ".txt" name, and f11d gets the
            // same name without the extension.
            contract = "Supply contract No. " + std::to_string(id) + " with " + name + ".\n";
            contract_src = file + ".txt";
            contract_name = file;
        }
        // The placeholders follow the column list in order. f6 comes from CustomerActive(id). The
        // counter f10 is set to the id, so customer numbers equal row ids.
        engine.ExecuteStatement(
            "insert into t1 (id, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f11src, f11d)"
            " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {db::TValue(id), db::TValue(name), city, db::TValue(random.Pick(categories)),
             db::TValue(phone), db::TValue(email), db::TValue(CustomerActive(id) ? 1 : 0), credit,
             db::TValue(since), notes, db::TValue(id), contract, contract_src, contract_name});
    }
    // Both generators are moved to 120, so new rows and new counter values continue after the
    // sample data instead of repeating its ids.
    engine.ExecuteStatement("alter sequence gen_t1 restart with " + std::to_string(kCustomerCount));
    engine.ExecuteStatement("alter sequence gen_f10 restart with " +
                            std::to_string(kCustomerCount));
}

}  // namespace

// kCustomersFormId is the id the other demo files refer to.
TDemoForm CustomersForm() {
    return {kCustomersFormId, kDefinition, kSchema, &FillSample};
}

}  // namespace demo
