#pragma once
// The component model of a form: the tree the designer laid out (containers holding labels,
// data fields, pictures, shapes and grids at pixel positions). The tree is built by the
// definition parser and afterwards only read, apart from the run-time parts of calculated
// labels (`Value`, the shown `Caption`) and the `SortCols` of a form's list grid.
//
// Ownership: a container owns its children (`Components`), a form owns its whole tree, and a
// grid owns its columns and sort columns. `Parent` only observes. Class membership is tested
// with "is" semantics (`Is<TovComboBox>(c)` is also true for a lookup combo box).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/value.h"

namespace forms {

// A 32-bit color: red in the low byte, then green, then blue; special values below.
using TColor = int32_t;
constexpr TColor kColorDefault = 0x20000000;  // "clDefault": no color of its own
constexpr TColor kColorNone = 0x1FFFFFFF;     // "clNone"
constexpr TColor kColorSystemBase = static_cast<TColor>(0x80000000u);  // + system color index

// A list of strings as the designer stores them (combo box items, calculated values,
// filter presets, template names): lines in definition order.
using TStringList = std::vector<std::string>;

// A list that owns its items; clearing or destroying it frees them.
template <class T>
class TOwningList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    T* operator[](int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    T* Items(int index) const { return (*this)[index]; }
    T* Add(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    void Clear() { items_.clear(); }
    // Position of an item in the list, or -1.
    int IndexOf(const T* item) const {
        for (size_t index = 0; index < items_.size(); ++index) {
            if (items_[index].get() == item)
                return static_cast<int>(index);
        }
        return -1;
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

// Font style bits.
constexpr int kFontBold = 1;
constexpr int kFontItalic = 2;
constexpr int kFontStrikeOut = 4;
constexpr int kFontUnderline = 8;

struct TovFont {
    std::string Name;  // empty = inherit
    int Height = 0;    // pixels; 0 = inherit
    TColor Color = kColorDefault;
    int Style = 0;  // kFont* bits

    // A default font inherits everything from its surroundings.
    bool IsDefault() const {
        return Name.empty() && Color == kColorDefault && Height == 0 && Style == 0;
    }
};

class TovContainer;

class TovComponent {
public:
    TovComponent() = default;
    TovComponent(const TovComponent&) = delete;
    TovComponent& operator=(const TovComponent&) = delete;
    virtual ~TovComponent() = default;

    std::string Name;                // key of per-control rights
    TovContainer* Parent = nullptr;  // not owned
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TColor Color = kColorDefault;  // the default color means "none"
    TovFont Font;
    int TabOrder = 0;  // among the children of its parent
};

// "is" test: true when the component is of class T or of a class derived from it.
template <class T>
bool Is(const TovComponent* component) {
    return dynamic_cast<const T*>(component) != nullptr;
}

using TComponentList = TOwningList<TovComponent>;

class TovContainer : public TovComponent {
public:
    TComponentList Components;  // children in definition order

    // Appends a child and makes this container its parent; returns the child.
    TovComponent* AddChild(std::unique_ptr<TovComponent> child) {
        child->Parent = this;
        return Components.Add(std::move(child));
    }
};

// The root of every tree. Its records are in table "t" + Id.
class TovForm : public TovContainer {
public:
    int Id = 0;
    int PId = 0;  // parent form of a child table; 0 for a top-level form
    std::string FormCaption;
    TStringList CalcFields;  // lines "name=expression"
    TStringList Filters;     // lines "name=filter text"; the first is the initial filter
    TStringList Templates;   // print template file names
};

class TovGroup : public TovContainer {
public:
    std::string Caption;
};

// Its pages (TovTabSheet) are its children, in order.
class TovPageControl : public TovContainer {};

class TovTabSheet : public TovContainer {
public:
    std::string Caption;
};

constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 1;
constexpr int kAlignCenter = 2;

class TovLabel : public TovComponent {
public:
    std::string Caption;     // replaced by the computed value on an edit page
    std::string LabelName;   // the caption as loaded: the name expressions use
    std::string Expression;  // not blank: a calculated label
    int Alignment = kAlignLeft;
    db::TValue Value;  // cached computed value of a calculated label
};

class TovImage : public TovComponent {
public:
    std::string Picture;  // the image file's bytes as stored (format recognised from content)
};

enum class TShapeKind {
    Rectangle = 0,
    Square,
    RoundRect,
    RoundSquare,
    Ellipse,
    Circle,
    SquaredDiamond,
    Diamond,
    Triangle
};

enum class TPenStyle { Solid = 0, Dash, Dot, DashDot, DashDotDot, InsideFrame, Pattern, Clear };

struct TovPen {
    TColor Color = 0x000A0A0A;
    TPenStyle Style = TPenStyle::Solid;
    int Width = 1;
};

struct TovBrush {
    TColor Color = 0x00FFFFFF;  // solid fill
};

class TovShape : public TovComponent {
public:
    TShapeKind Shape = TShapeKind::Rectangle;
    TovPen Pen;
    TovBrush Brush;
};

struct TovColumn {
    int FieldId = 0;      // stored as "Tag"
    std::string Caption;  // stored as "Title.Caption"
    int Width = 0;
    bool Visible = true;
};

struct TovSortCol {
    int ColumnIndex = 0;  // 0-based position in the grid's Columns
    bool Desc = false;
};

class TovColumnList : public TOwningList<TovColumn> {
public:
    // The first column showing that field, or nullptr.
    TovColumn* FindByFieldId(int field_id) const {
        for (const auto& column : *this) {
            if (column->FieldId == field_id)
                return column.get();
        }
        return nullptr;
    }
};

class TovSortColList : public TOwningList<TovSortCol> {
public:
    using TOwningList<TovSortCol>::Add;
    // Creates and appends a new sort column.
    TovSortCol* Add() { return TOwningList<TovSortCol>::Add(std::make_unique<TovSortCol>()); }
    // The first sort entry for that column, or nullptr.
    TovSortCol* FindByColumn(int column_index) const {
        for (const auto& sort_col : *this) {
            if (sort_col->ColumnIndex == column_index)
                return sort_col.get();
        }
        return nullptr;
    }
};

// A grid of records: Id 0 is the holding form's own record list, otherwise a child form's id.
class TovGrid : public TovComponent {
public:
    int Id = 0;
    TovColumnList Columns;
    TovSortColList SortCols;  // first key first
};

// The result of a report (Id = report id). Its columns are read but the pages take the
// report's own.
class TovQueryGrid : public TovComponent {
public:
    int Id = 0;
    TovColumnList Columns;
};

// A component bound to column "f" + Id of its form's table.
class TovField : public TovComponent {
public:
    int Id = 0;
    std::string FieldName;
};

class TovEdit : public TovField {
public:
    std::string Expression;
    bool Required = false;
};

class TovCalcEdit : public TovField {
public:
    std::string Expression;
    bool Required = false;
    std::string DefaultValue;  // an expression computed for new records
    int Precission = 0;        // digits after the point
    double MinValue = 0.0;     // the range applies when either bound is not 0
    double MaxValue = 0.0;
};

class TovDateEdit : public TovField {
public:
    std::string Expression;
    bool Required = false;
    bool DateNow = false;  // new records get today's date
};

constexpr int kTimeFormatHH = 0;
constexpr int kTimeFormatHHMM = 1;
constexpr int kTimeFormatHHMMSS = 2;

class TovTimeEdit : public TovField {
public:
    std::string Expression;
    bool Required = false;
    bool CurTime = false;  // new records get the current time
    int TimeFormat = kTimeFormatHH;
};

class TovMemo : public TovField {
public:
    bool Required = false;
};

class TovCheckBox : public TovField {
public:
    std::string Caption;
    std::string CheckedText;
    std::string UnCheckedText;
};

constexpr int kComboStyleDropDown = 0;      // the user may type his own text
constexpr int kComboStyleDropDownList = 2;  // only the choices

class TovComboBox : public TovField {
public:
    TStringList Items;
    int SourceTId = 0;  // choices from field SourceFId of form SourceTId when set
    int SourceFId = 0;
    std::string Filter;  // filter expression limiting a lookup's records
    int Style = kComboStyleDropDown;
    bool Required = false;
    std::string DefaultValue;
};

// Holds the id of a record of form SourceTId; shows that record's field SourceFId.
class TovLookupComboBox : public TovComboBox {};

// Shows field FieldId of the record the lookup ObjId (same form) points to; no column of its own.
class TovObjectField : public TovField {
public:
    int ObjId = 0;
    int FieldId = 0;
};

constexpr int kStorageInDatabase = 0;
constexpr int kStorageInFolder = 1;
constexpr int kStorageLink = 2;

class TovDBImage : public TovField {
public:
    int StorageType = kStorageInDatabase;
    std::string StorageFolder;
    int ThumbSize = 0;  // thumbnail edge in record lists; 0 shows none
};

class TovFile : public TovField {
public:
    int StorageType = kStorageInDatabase;
    std::string StorageFolder;
};

// Integer drawn from the generator "gen_f" + Id when the record is created.
class TovCounter : public TovField {
public:
    bool ReadOnly = false;
    bool Required = false;
};

}  // namespace forms
