// Form 2, "Products": the catalogue. Shows an image field with list thumbnails, a static
// picture (the logo, stored in the definition itself), shapes, a fixed combo box and numbers
// with ranges. Order lines point to products, so a product in use cannot be deleted.

#include <string>

#include "demo_app.h"
#include "demo_images.h"
#include "sample_data.h"

namespace demo {

namespace {

// Edge length passed to ProductThumbnailPng for the f27thumb column. The imPhoto control in the
// definition declares ThumbSize = 48 as well, so changing one without the other leaves the stored
// thumbnails a different size from the one the form declares.
constexpr int kThumbSize = 48;

// "%LOGO%" is replaced by the logo's bytes (see ProductsForm).
const char* const kDefinition = R"(object fmProducts: TovForm
  Left = 0
  Top = 0
  Width = 640
  Height = 400
  Font.Name = 'Arial'
  Font.Height = -13
  Id = 2
  PId = 0
  FormCaption = 'Products'
  Filters.Strings = (
    'All products='
    'On sale=FILTER:26|0|0|0;'
    'Low stock=FILTER:25|0|0| .. 10;'
    'Sold by weight=FILTER:23|0|0|kg;'
  )
  object imLogo: TovImage
    Left = 500
    Top = 8
    Width = 120
    Height = 40
    Data = {%LOGO%
    }
  end
  object lbName: TovLabel
    Left = 16
    Top = 20
    Width = 100
    Height = 16
    Caption = 'Name'
  end
  object edName: TovEdit
    Left = 130
    Top = 16
    Width = 300
    Height = 24
    TabOrder = 0
    Id = 21
    FieldName = 'Name'
    Required = True
  end
  object lbSku: TovLabel
    Left = 16
    Top = 52
    Width = 100
    Height = 16
    Caption = 'Article'
  end
  object edSku: TovEdit
    Left = 130
    Top = 48
    Width = 140
    Height = 24
    TabOrder = 1
    Id = 22
    FieldName = 'Article'
  end
  object lbUnit: TovLabel
    Left = 16
    Top = 84
    Width = 100
    Height = 16
    Caption = 'Unit'
  end
  object cbUnit: TovComboBox
    Left = 130
    Top = 80
    Width = 100
    Height = 24
    TabOrder = 2
    Id = 23
    FieldName = 'Unit'
    Items.Strings = (
      'pcs'
      'kg'
      'box'
      'l'
    )
    Style = csDropDownList
    Required = True
    DefaultValue = '''pcs'''
  end
  object lbPrice: TovLabel
    Left = 16
    Top = 116
    Width = 100
    Height = 16
    Caption = 'Price'
  end
  object cePrice: TovCalcEdit
    Left = 130
    Top = 112
    Width = 120
    Height = 24
    TabOrder = 3
    Id = 24
    FieldName = 'Price'
    Required = True
    Precission = 2
    MinValue = 0.01
    MaxValue = 100000
  end
  object shPriceTag: TovShape
    Left = 258
    Top = 112
    Width = 24
    Height = 24
    Brush.Color = clYellow
    Pen.Color = clOlive
    Pen.Width = 2
    Shape = stCircle
  end
  object lbStock: TovLabel
    Left = 16
    Top = 148
    Width = 100
    Height = 16
    Caption = 'In stock'
  end
  object ceStock: TovCalcEdit
    Left = 130
    Top = 144
    Width = 120
    Height = 24
    TabOrder = 4
    Id = 25
    FieldName = 'In stock'
    Precission = 0
    MinValue = 0
    MaxValue = 100000
  end
  object chDiscontinued: TovCheckBox
    Left = 130
    Top = 178
    Width = 200
    Height = 20
    TabOrder = 5
    Id = 26
    FieldName = 'Discontinued'
    Caption = 'No longer sold'
    CheckedText = 'Discontinued'
    UnCheckedText = 'On sale'
  end
  object shFrame: TovShape
    Left = 446
    Top = 60
    Width = 176
    Height = 136
    Brush.Color = clWhite
    Pen.Color = clGray
    Pen.Style = psDash
    Pen.Width = 1
    Shape = stRoundRect
  end
  object imPhoto: TovDBImage
    Left = 454
    Top = 68
    Width = 160
    Height = 120
    TabOrder = 6
    Id = 27
    FieldName = 'Photo'
    StorageType = 0
    ThumbSize = 48
  end
  object lbDescription: TovLabel
    Left = 16
    Top = 212
    Width = 100
    Height = 16
    Caption = 'Description'
  end
  object meDescription: TovMemo
    Left = 16
    Top = 232
    Width = 606
    Height = 120
    TabOrder = 7
    Id = 28
    FieldName = 'Description'
  end
  object grProducts: TovGrid
    Left = 16
    Top = 370
    Width = 600
    Height = 10
    Id = 0
    Columns = <
      item
        Tag = 27
        Width = 60
        Title.Caption = 'Photo'
      end
      item
        Tag = 21
        Width = 220
        Title.Caption = 'Name'
      end
      item
        Tag = 22
        Width = 90
        Title.Caption = 'Article'
      end
      item
        Tag = 23
        Width = 50
        Title.Caption = 'Unit'
      end
      item
        Tag = 24
        Width = 80
        Title.Caption = 'Price'
      end
      item
        Tag = 25
        Width = 70
        Title.Caption = 'In stock'
      end
      item
        Tag = 26
        Width = 90
        Title.Caption = 'Status'
      end>
    SortCols = '1;0'
  end
end
)";

// Table t2 backs form Id 2, and each field column is f followed by the Id of the control bound to
// it: f21 is edName, f24 is cePrice, and so on. The grid's column Tag values refer to fields by
// the same Ids. Image control 27 has four columns: the picture, a source name, a destination name
// and a thumbnail. FillSample leaves f27dest null. gen_t2 is the generator kept for the table's
// ids.
const char* const kSchema = R"(
    create table t2 (
        id integer not null primary key,
        f21 varchar(200),
        f22 varchar(30),
        f23 varchar(20),
        f24 double precision,
        f25 double precision,
        f26 smallint,
        f27 blob sub_type binary,
        f27src varchar(1000),
        f27dest varchar(255),
        f27thumb blob sub_type binary,
        f28 blob sub_type text
    );
    create generator gen_t2;
)";

// Replaces the first %LOGO% in the definition with the logo bytes as hex lines, passing six spaces
// to HexLines, so they land inside imLogo's Data block. If the marker were absent, find would
// return npos and std::string::replace would throw std::out_of_range.
std::string Definition() {
    std::string text = kDefinition;
    const std::string marker = "%LOGO%";
    text.replace(text.find(marker), marker.size(), HexLines(LogoPng(), "      "));
    return text;
}

// Inserts kProductCount rows into t2 with explicit ids starting at 1. Names cycle through the 20
// goods and move to the next grade after each full pass: id 1 is "Green tea Classic", id 21 is
// "Green tea Premium" and id 41 is "Green tea Organic". The context argument is not used.
void FillSample(db::TDBEngine& engine, const TSampleContext&) {
    struct TGoods {
        const char* Name;
        const char* Unit;
    };
    static const TGoods goods[] = {
        {"Green tea", "box"},   {"Black tea", "box"},  {"Coffee beans", "kg"}, {"Olive oil", "l"},
        {"Buckwheat", "kg"},    {"Honey", "pcs"},      {"Sunflower oil", "l"}, {"Pasta", "pcs"},
        {"Rice", "kg"},         {"Oat flakes", "pcs"}, {"Chocolate", "pcs"},   {"Cookies", "box"},
        {"Mineral water", "l"}, {"Apple juice", "l"},  {"Cherry jam", "pcs"},  {"Pickles", "pcs"},
        {"Сгущёнка", "pcs"},    {"Ketchup", "pcs"},    {"Mustard", "pcs"},     {"Sea salt", "kg"},
    };
    static const char* const grades[] = {"Classic", "Premium", "Organic"};
    // A fixed seed gives the stock column the same values on every run. Stock is the only use of
    // the generator here, and it yields 0 to 199 per row.
    TSampleRandom random(2);
    for (int id = 1; id <= kProductCount; ++id) {
        const TGoods& item = goods[(id - 1) % std::size(goods)];
        const std::string name = std::string(item.Name) + " " + grades[(id - 1) / 20];
        // Id 1 gives A-1017 and id 2 gives A-1034.
        const std::string article = "A-" + std::to_string(1000 + id * 17);
        // Only every third product gets a description; the others store null in f28.
        const db::TValue description =
            id % 3 == 0 ? db::TValue(name + ": bestseller of the season. Store in a dry place.")
                        : db::TValue::Null();
        db::TValue photo = db::TValue::Null(), photo_src = db::TValue::Null(),
                   thumbnail = db::TValue::Null();
        // Every fourth product (ids 4, 8, 12, ...) keeps a null photo, source name and thumbnail,
        // so the catalogue also shows rows without a picture.
        if (id % 4 != 0) {
            photo = ProductPhotoPng(id);
            photo_src = "product-" + std::to_string(id) + ".png";
            thumbnail = ProductThumbnailPng(id, kThumbSize);
        }
        // Parameters follow the column list in order. f27dest is not listed, so it stays null. The
        // discontinued flag is stored as 1 or 0 in the smallint f26. The price comes from
        // ProductPrice, so order lines can repeat the same value.
        engine.ExecuteStatement(
            "insert into t2 (id, f21, f22, f23, f24, f25, f26, f27, f27src, f27thumb, f28)"
            " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {db::TValue(id), db::TValue(name), db::TValue(article), db::TValue(item.Unit),
             db::TValue(ProductPrice(id)), db::TValue(static_cast<double>(random.Below(200))),
             db::TValue(ProductDiscontinued(id) ? 1 : 0), photo, photo_src, thumbnail,
             description});
    }
    // The rows above take their ids directly and bypass gen_t2, so the generator is moved to the
    // sample count here instead of staying at its start value.
    engine.ExecuteStatement("alter sequence gen_t2 restart with " + std::to_string(kProductCount));
}

}  // namespace

// Bundles the form Id, the definition with the logo embedded, the schema and the sample filler.
// The definition text is rebuilt on each call.
TDemoForm ProductsForm() {
    return {kProductsFormId, Definition(), kSchema, &FillSample};
}

}  // namespace demo
