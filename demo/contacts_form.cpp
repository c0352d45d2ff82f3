// Form 1, "Contacts": a flat list of people with a text, number, date, check box and memo
// field, and its list grid.

#include <cstdio>

#include "db/date_time.h"
#include "demo_app.h"

namespace demo {

namespace {

// In each field's definition, the Id selects its column in the schema below: field Id N is stored
// in column fN. Edit Id 1 is column f1, and memo Id 6 is the text blob f6. Each grid column's Tag
// names a field Id, so the grid shows fields 1 to 5 and leaves out the memo.
const char* const kDefinition = R"(object fmContacts: TovForm
  Left = 0
  Top = 0
  Width = 560
  Height = 360
  Id = 1
  PId = 0
  FormCaption = 'Contacts'
  object lbName: TovLabel
    Left = 16
    Top = 20
    Width = 90
    Height = 16
    Caption = 'Name'
  end
  object edName: TovEdit
    Left = 120
    Top = 16
    Width = 260
    Height = 24
    TabOrder = 0
    Id = 1
    FieldName = 'Name'
    Required = True
  end
  object lbCity: TovLabel
    Left = 16
    Top = 52
    Width = 90
    Height = 16
    Caption = 'City'
  end
  object edCity: TovEdit
    Left = 120
    Top = 48
    Width = 200
    Height = 24
    TabOrder = 1
    Id = 2
    FieldName = 'City'
  end
  object lbBalance: TovLabel
    Left = 16
    Top = 84
    Width = 90
    Height = 16
    Caption = 'Balance'
  end
  object ceBalance: TovCalcEdit
    Left = 120
    Top = 80
    Width = 120
    Height = 24
    TabOrder = 2
    Id = 3
    FieldName = 'Balance'
    Precission = 2
  end
  object lbBirthday: TovLabel
    Left = 16
    Top = 116
    Width = 90
    Height = 16
    Caption = 'Birthday'
  end
  object deBirthday: TovDateEdit
    Left = 120
    Top = 112
    Width = 120
    Height = 24
    TabOrder = 3
    Id = 4
    FieldName = 'Birthday'
  end
  object cbActive: TovCheckBox
    Left = 120
    Top = 144
    Width = 120
    Height = 20
    TabOrder = 4
    Id = 5
    FieldName = 'Active'
    Caption = 'Active'
    CheckedText = 'Yes'
    UnCheckedText = 'No'
  end
  object lbNotes: TovLabel
    Left = 16
    Top = 176
    Width = 90
    Height = 16
    Caption = 'Notes'
  end
  object meNotes: TovMemo
    Left = 120
    Top = 172
    Width = 400
    Height = 80
    TabOrder = 5
    Id = 6
    FieldName = 'Notes'
  end
  object grContacts: TovGrid
    Left = 16
    Top = 264
    Width = 520
    Height = 80
    Id = 0
    Columns = <
      item
        Tag = 1
        Width = 180
        Title.Caption = 'Name'
      end
      item
        Tag = 2
        Width = 120
        Title.Caption = 'City'
      end
      item
        Tag = 3
        Width = 80
        Title.Caption = 'Balance'
      end
      item
        Tag = 4
        Width = 90
        Title.Caption = 'Birthday'
      end
      item
        Tag = 5
        Width = 50
        Title.Caption = 'Active'
      end>
    SortCols = '0;0'
  end
end
)";

// The record table is t1 with one column per field Id. Its types follow the components: varchar
// for the edits, double for the calc edit, date, smallint for the check box and a text blob for
// the memo. gen_t1 supplies row ids once the sample rows are in.
const char* const kSchema = R"(
    create table t1 (
        id integer not null primary key,
        f1 varchar(200),
        f2 varchar(100),
        f3 double precision,
        f4 date,
        f5 smallint,
        f6 blob sub_type text
    );
    create generator gen_t1;
)";

// 50 rows are enough to fill several pages of the grid.
constexpr int kSampleCount = 50;

// Every value is computed from the row number n alone, so each build writes the same 50 rows.
void FillSample(db::TDBEngine& engine) {
    // Some names and cities are in Cyrillic, so the text columns also get non-ASCII text.
    static const char* const first_names[] = {"Anna",   "Boris",  "Clara", "Dmitri", "Elena",
                                              "Fyodor", "Galina", "Ivan",  "Олег",   "Мария"};
    static const char* const last_names[] = {"Ivanova", "Petrov", "Smirnova", "Kuznetsov",
                                             "Popova"};
    static const char* const cities[] = {"Moscow", "Kazan", "Тверь", "Omsk",
                                         "Samara", "Perm",  "Tula"};
    for (int n = 1; n <= kSampleCount; ++n) {
        // 10 is a multiple of 5, so n % 10 fixes n % 5 and only 10 distinct full names occur. For
        // example, n = 7 gives "Ivan Smirnova".
        const std::string name = std::string(first_names[n % 10]) + " " + last_names[n % 5];
        // City is NULL for n = 9, 18, 27, 36 and 45, which gives 5 rows without a city. Every
        // other row takes cities[n % 7].
        const db::TValue city = n % 9 == 0 ? db::TValue::Null() : db::TValue(cities[n % 7]);
        // The balance spans -500.00 to 1499.99. For example, n = 1 gives 3779 / 100 - 500 =
        // -462.21, and n = 50 gives 188950 / 100 - 500 = 1389.50.
        const double balance = (n * 3779 % 200000) / 100.0 - 500.0;
        // The year runs from 1960 to 1999. The day, computed as (n * 7) % 28 + 1, never exceeds
        // 28, so every month gets a valid date. For example, n = 4 gives 28 % 28 = 0, so the day
        // is the 1st.
        const db::TDateTime birthday = db::EncodeDate(1960 + n % 40, 1 + n % 12, 1 + n * 7 % 28);
        const std::string notes = n % 4 == 0 ? "Met at the fair, call back in spring." : "";
        // Active is stored as 0 on every third row and 1 otherwise. An empty note becomes NULL
        // rather than an empty string.
        engine.ExecuteStatement(
            "insert into t1 (id, f1, f2, f3, f4, f5, f6) values (?, ?, ?, ?, ?, ?, ?)",
            {db::TValue(n), db::TValue(name), city, db::TValue(balance), db::TValue(birthday),
             db::TValue(n % 3 == 0 ? 0 : 1),
             notes.empty() ? db::TValue::Null() : db::TValue(notes)});
    }
    // The generator is moved to the last hand-inserted id, so ids drawn from it later do not
    // collide with rows 1 to 50.
    engine.ExecuteStatement("alter sequence gen_t1 restart with " + std::to_string(kSampleCount));
}

}  // namespace

// The fields are, in order, the form id, the definition, the schema and the filler.
TDemoForm ContactsForm() {
    return {1, kDefinition, kSchema, &FillSample};
}

}  // namespace demo
