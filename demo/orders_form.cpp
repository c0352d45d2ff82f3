// Form 3, "Orders": a customer's order with its lines as a child grid. Shows a lookup with a
// filter (only active customers are offered), object fields that mirror the customer's city
// and phone, a date filled with today, a time, a counter, default values, a group box, a page
// control whose first tab holds the child grid, and a calculated label totalling the lines.

#include <string>

#include "demo_app.h"
#include "sample_data.h"

namespace demo {

namespace {

// Each preset is a caption, an equals sign, and an optional FILTER on a field id; "All orders="
// has none. DefaultValue '''New''' is the quoted text 'New', because doubled quotes stand for one
// quote. The total label sums the child form's Amount field and takes the discount off: lines
// worth 100 with a discount of 10 show 90. The object fields 43 and 50 mirror fields 2 and 4 of
// the chosen customer.
const char* const kDefinition = R"(object fmOrders: TovForm
  Left = 0
  Top = 0
  Width = 680
  Height = 480
  Font.Name = 'Arial'
  Font.Height = -13
  Id = 3
  PId = 0
  FormCaption = 'Orders'
  Filters.Strings = (
    'All orders='
    'New=FILTER:46|0|0|New;'
    'Unpaid=FILTER:48|0|0|0;'
    'This month=FILTER:44|0|0|$3;'
    'This year=FILTER:44|0|0|$4;'
  )
  object lbOrderNo: TovLabel
    Left = 16
    Top = 16
    Width = 100
    Height = 16
    Caption = 'Order no.'
  end
  object ctOrderNo: TovCounter
    Left = 130
    Top = 12
    Width = 80
    Height = 24
    TabOrder = 0
    Id = 41
    FieldName = 'Order no.'
    ReadOnly = True
  end
  object lbDate: TovLabel
    Left = 240
    Top = 16
    Width = 80
    Height = 16
    Caption = 'Date'
  end
  object deOrderDate: TovDateEdit
    Left = 300
    Top = 12
    Width = 110
    Height = 24
    TabOrder = 1
    Id = 44
    FieldName = 'Order date'
    Required = True
    DateNow = True
  end
  object lbCustomer: TovLabel
    Left = 16
    Top = 48
    Width = 100
    Height = 16
    Caption = 'Customer'
  end
  object lcCustomer: TovLookupComboBox
    Left = 130
    Top = 44
    Width = 300
    Height = 24
    TabOrder = 2
    Id = 42
    FieldName = 'Customer'
    SourceTId = 1
    SourceFId = 1
    Filter = '[Active] = 1'
    Required = True
  end
  object lbCity: TovLabel
    Left = 16
    Top = 80
    Width = 100
    Height = 16
    Caption = 'City'
  end
  object ofCity: TovObjectField
    Left = 130
    Top = 76
    Width = 180
    Height = 24
    TabOrder = 3
    Id = 43
    FieldName = 'City'
    ObjId = 42
    FieldId = 2
  end
  object lbPhone: TovLabel
    Left = 330
    Top = 80
    Width = 60
    Height = 16
    Caption = 'Phone'
  end
  object ofPhone: TovObjectField
    Left = 390
    Top = 76
    Width = 180
    Height = 24
    TabOrder = 4
    Id = 50
    FieldName = 'Phone'
    ObjId = 42
    FieldId = 4
  end
  object gbPayment: TovGroupBox
    Left = 16
    Top = 108
    Width = 640
    Height = 64
    TabOrder = 5
    Caption = 'Payment'
    object lbStatus: TovLabel
      Left = 12
      Top = 28
      Width = 50
      Height = 16
      Caption = 'Status'
    end
    object cbStatus: TovComboBox
      Left = 70
      Top = 24
      Width = 120
      Height = 24
      TabOrder = 0
      Id = 46
      FieldName = 'Status'
      Items.Strings = (
        'New'
        'Paid'
        'Shipped'
        'Cancelled'
      )
      Style = csDropDownList
      Required = True
      DefaultValue = '''New'''
    end
    object lbDiscount: TovLabel
      Left = 210
      Top = 28
      Width = 80
      Height = 16
      Caption = 'Discount %'
    end
    object ceDiscount: TovCalcEdit
      Left = 290
      Top = 24
      Width = 70
      Height = 24
      TabOrder = 1
      Id = 47
      FieldName = 'Discount'
      Precission = 1
      MinValue = 0
      MaxValue = 30
      DefaultValue = '0'
    end
    object chPaid: TovCheckBox
      Left = 390
      Top = 26
      Width = 200
      Height = 20
      TabOrder = 2
      Id = 48
      FieldName = 'Paid'
      Caption = 'Payment received'
      CheckedText = 'Paid'
      UnCheckedText = 'Unpaid'
    end
  end
  object pcOrder: TovPageControl
    Left = 16
    Top = 184
    Width = 640
    Height = 280
    TabOrder = 6
    object tsLines: TovTabSheet
      Caption = 'Order lines'
      object grLines: TovGrid
        Left = 8
        Top = 8
        Width = 620
        Height = 200
        Id = 4
        Columns = <
          item
            Tag = 61
            Width = 240
            Title.Caption = 'Product'
          end
          item
            Tag = 63
            Width = 70
            Title.Caption = 'Quantity'
          end
          item
            Tag = 65
            Width = 90
            Title.Caption = 'Amount'
          end>
      end
      object lbTotalCaption: TovLabel
        Left = 400
        Top = 222
        Width = 90
        Height = 16
        Caption = 'Order total:'
        Alignment = taRightJustify
      end
      object lbTotal: TovLabel
        Left = 500
        Top = 222
        Width = 120
        Height = 16
        Font.Style = [fsBold]
        Caption = 'Order total'
        Expression = 'SUM(''Order lines'', ''Amount'') * (100 - NZ([Discount], 0)) / 100'
      end
    end
    object tsDelivery: TovTabSheet
      Caption = 'Delivery'
      object lbDelivery: TovLabel
        Left = 8
        Top = 12
        Width = 110
        Height = 16
        Caption = 'Delivery time'
      end
      object teDelivery: TovTimeEdit
        Left = 130
        Top = 8
        Width = 80
        Height = 24
        TabOrder = 0
        Id = 45
        FieldName = 'Delivery time'
        TimeFormat = ttHHMM
      end
      object lbComment: TovLabel
        Left = 8
        Top = 44
        Width = 110
        Height = 16
        Caption = 'Comment'
      end
      object meComment: TovMemo
        Left = 8
        Top = 64
        Width = 600
        Height = 140
        TabOrder = 1
        Id = 49
        FieldName = 'Comment'
      end
    end
  end
  object grOrders: TovGrid
    Left = 16
    Top = 470
    Width = 600
    Height = 8
    Id = 0
    Columns = <
      item
        Tag = 41
        Width = 70
        Title.Caption = 'No.'
      end
      item
        Tag = 44
        Width = 90
        Title.Caption = 'Date'
      end
      item
        Tag = 42
        Width = 220
        Title.Caption = 'Customer'
      end
      item
        Tag = 43
        Width = 120
        Title.Caption = 'City'
      end
      item
        Tag = 46
        Width = 80
        Title.Caption = 'Status'
      end
      item
        Tag = 48
        Width = 60
        Title.Caption = 'Paid'
      end
      item
        Tag = 47
        Width = 70
        Title.Caption = 'Discount'
      end
      item
        Tag = 45
        Width = 70
        Title.Caption = 'Delivery'
      end
      item
        Tag = 50
        Width = 120
        Title.Caption = 'Phone'
        Visible = False
      end>
    SortCols = '1;1|0;1'
  end
end
)";

// There are no f43 or f50 columns because those object fields only mirror the customer. gen_f41
// feeds the order-number counter, separate from the gen_t3 key generator.
const char* const kSchema = R"(
    create table t3 (
        id integer not null primary key,
        f41 integer,
        f42 integer,
        f44 date,
        f45 time,
        f46 varchar(20),
        f47 double precision,
        f48 smallint,
        f49 blob sub_type text
    );
    create index t3_f42 on t3 (f42);
    create generator gen_t3;
    create generator gen_f41;
)";

// Order id N gets number 1000 + N, so numbers run from 1001 to 1000 + kOrderCount.
constexpr int kFirstOrderNumber = 1000;

// The status an order of that age has reached.
const char* StatusOfAge(int age_days, TSampleRandom& random) {
    if (age_days > 30)
        return random.Below(10) == 0 ? "Cancelled" : "Shipped";
    if (age_days > 7)
        return random.Below(3) == 0 ? "Paid" : "Shipped";
    return random.Below(2) == 0 ? "New" : "Paid";
}

void FillSample(db::TDBEngine& engine, const TSampleContext& context) {
    // Four of the seven entries are 0, so most orders have no discount.
    static const double discounts[] = {0, 0, 0, 0, 5, 10, 2.5};
    // A fixed seed keeps the samples repeatable; the calls below consume random numbers in a set
    // order, so reordering them changes every later order.
    TSampleRandom random(3);
    const int64_t today = db::DaysFromDate(context.Today);
    for (int id = 1; id <= kOrderCount; ++id) {
        // The oldest order is about fourteen months old, the newest from today.
        const int age = (kOrderCount - id) * 7 / 5;
        const std::string status = StatusOfAge(age, random);
        // The paid flag follows the status, which the tests check: no paid order may be New or
        // Cancelled.
        const bool paid = status == "Paid" || status == "Shipped";
        // One in five orders has no delivery time. The others get a time on the hour or half hour,
        // starting at 9.
        const db::TValue delivery =
            random.Below(5) == 0
                ? db::TValue::Null()
                : db::TValue(db::EncodeTime(9 + random.Below(9), random.Below(2) * 30, 0));
        // Every sixth order gets a comment; the rest leave the memo empty.
        const db::TValue comment = id % 6 == 0
                                       ? db::TValue("Call the customer one hour before delivery.")
                                       : db::TValue::Null();
        engine.ExecuteStatement(
            "insert into t3 (id, f41, f42, f44, f45, f46, f47, f48, f49)"
            " values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {db::TValue(id), db::TValue(kFirstOrderNumber + id),
             db::TValue(1 + random.Below(kCustomerCount)),
             db::TValue(db::TDateTime{static_cast<double>(today - age)}), delivery,
             db::TValue(status), db::TValue(random.Pick(discounts)), db::TValue(paid ? 1 : 0),
             comment});
    }
    // The key generator restarts at the last sample id, so new orders continue after the samples.
    engine.ExecuteStatement("alter sequence gen_t3 restart with " + std::to_string(kOrderCount));
    // The counter restarts at the largest sample number, 1000 + kOrderCount; the tests expect its
    // next value to be higher than that.
    engine.ExecuteStatement("alter sequence gen_f41 restart with " +
                            std::to_string(kFirstOrderNumber + kOrderCount));
}

}  // namespace

// Pairs the form id with its definition, schema and sample filler for the demo builder.
TDemoForm OrdersForm() {
    return {kOrdersFormId, kDefinition, kSchema, &FillSample};
}

}  // namespace demo
