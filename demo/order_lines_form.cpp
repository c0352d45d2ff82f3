// Form 4, "Order lines": the child table of Orders (shown in the order's grid). Its price
// and amount are calculated fields: the price follows the chosen product through the lookup,
// the amount multiplies it by the quantity. Discontinued products are not offered.

#include <string>

#include "demo_app.h"
#include "sample_data.h"

namespace demo {

namespace {

// The product lookup (61) reads field 21 of form 2 and offers only products whose Discontinued is
// 0. The object field 62 shows field 23 of the chosen product. Price follows the product, and
// Amount multiplies quantity by price. Grid id 0 makes this grid the form's own list.
const char* const kDefinition = R"(object fmOrderLines: TovForm
  Left = 0
  Top = 0
  Width = 520
  Height = 220
  Font.Name = 'Arial'
  Font.Height = -13
  Id = 4
  PId = 3
  FormCaption = 'Order lines'
  object lbProduct: TovLabel
    Left = 16
    Top = 20
    Width = 90
    Height = 16
    Caption = 'Product'
  end
  object lcProduct: TovLookupComboBox
    Left = 110
    Top = 16
    Width = 300
    Height = 24
    TabOrder = 0
    Id = 61
    FieldName = 'Product'
    SourceTId = 2
    SourceFId = 21
    Filter = '[Discontinued] = 0'
    Required = True
  end
  object lbUnit: TovLabel
    Left = 16
    Top = 52
    Width = 90
    Height = 16
    Caption = 'Unit'
  end
  object ofUnit: TovObjectField
    Left = 110
    Top = 48
    Width = 60
    Height = 24
    TabOrder = 1
    Id = 62
    FieldName = 'Unit'
    ObjId = 61
    FieldId = 23
  end
  object lbQuantity: TovLabel
    Left = 16
    Top = 84
    Width = 90
    Height = 16
    Caption = 'Quantity'
  end
  object ceQuantity: TovCalcEdit
    Left = 110
    Top = 80
    Width = 80
    Height = 24
    TabOrder = 2
    Id = 63
    FieldName = 'Quantity'
    Required = True
    DefaultValue = '1'
    Precission = 0
    MinValue = 1
    MaxValue = 1000
  end
  object lbPrice: TovLabel
    Left = 16
    Top = 116
    Width = 90
    Height = 16
    Caption = 'Price'
  end
  object cePrice: TovCalcEdit
    Left = 110
    Top = 112
    Width = 100
    Height = 24
    TabOrder = 3
    Id = 64
    FieldName = 'Price'
    Expression = '[Product|Price]'
    Precission = 2
  end
  object lbAmount: TovLabel
    Left = 16
    Top = 148
    Width = 90
    Height = 16
    Caption = 'Amount'
  end
  object ceAmount: TovCalcEdit
    Left = 110
    Top = 144
    Width = 100
    Height = 24
    TabOrder = 4
    Id = 65
    FieldName = 'Amount'
    Expression = '[Quantity] * [Price]'
    Precission = 2
  end
  object grLines: TovGrid
    Left = 16
    Top = 190
    Width = 480
    Height = 10
    Id = 0
    Columns = <
      item
        Tag = 61
        Width = 240
        Title.Caption = 'Product'
      end
      item
        Tag = 62
        Width = 50
        Title.Caption = 'Unit'
      end
      item
        Tag = 63
        Width = 70
        Title.Caption = 'Quantity'
      end
      item
        Tag = 64
        Width = 80
        Title.Caption = 'Price'
      end
      item
        Tag = 65
        Width = 90
        Title.Caption = 'Amount'
      end>
  end
end
)";

// There is no f62 column: the object field only mirrors the product record. Price and amount are
// stored even though they are calculated. pid links each line to its order, indexed for the child
// grid.
const char* const kSchema = R"(
    create table t4 (
        id integer not null primary key,
        pid integer,
        f61 integer,
        f63 double precision,
        f64 double precision,
        f65 double precision
    );
    create index t4_pid on t4 (pid);
    create index t4_f61 on t4 (f61);
    create generator gen_t4;
)";

// Line ids run on across all orders, so the final id is the total number of lines and the largest
// key.
void FillSample(db::TDBEngine& engine, const TSampleContext&) {
    // A fixed seed keeps the sample lines the same on every build; changing the order of random
    // calls changes every later line.
    TSampleRandom random(4);
    int id = 0;
    for (int order = 1; order <= kOrderCount; ++order) {
        // Every order gets at least one line.
        const int lines = 1 + random.Below(5);
        for (int line = 0; line < lines; ++line) {
            int product = 1 + random.Below(kProductCount);
            if (ProductDiscontinued(product))
                product -= 1;  // new lines cannot pick them; keep the samples alike
            const int quantity = 1 + random.Below(20);
            const double price = ProductPrice(product);
            // Rounds to cents half up: 3 × 19.99 gives 5997.0, plus 0.5 is 5997.5, truncated to
            // 5997, which is 59.97. The result lies within half a cent of quantity × price, which
            // the amount check in the tests allows for.
            const double amount =
                static_cast<double>(static_cast<int64_t>(quantity * price * 100 + 0.5)) / 100;
            engine.ExecuteStatement(
                "insert into t4 (id, pid, f61, f63, f64, f65) values (?, ?, ?, ?, ?, ?)",
                {db::TValue(++id), db::TValue(order), db::TValue(product),
                 db::TValue(static_cast<double>(quantity)), db::TValue(price), db::TValue(amount)});
        }
    }
    // Restarts the key generator at the last sample id; the tests expect the next key to be that
    // id plus one.
    engine.ExecuteStatement("alter sequence gen_t4 restart with " + std::to_string(id));
}

}  // namespace

// Pairs the form id with its definition, schema and sample filler for the demo builder.
TDemoForm OrderLinesForm() {
    return {kOrderLinesFormId, kDefinition, kSchema, &FillSample};
}

}  // namespace demo
