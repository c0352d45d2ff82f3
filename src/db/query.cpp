/*
 * Holds a query result as rows with a change flag per cell, plus a cursor and an edit state.
 * TField objects read and write the current row through CurrentCell and SetCurrentCell. Cursor
 * moves and Append post any pending edit first. Edit copies the row into saved_row_ so that Cancel
 * can restore it, and Post decides whether an edited row counts as Modified. Engine rows arrive
 * through AddFetchedRow as Unchanged and are reset by MarkApplied; a column named ID supplies each
 * row's original key.
 */
#include "db/query.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "db/db_engine.h"
#include "db/field_convert.h"

namespace db {

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    // Folds ASCII letters only, so "Id" matches "ID"; all other bytes must match exactly.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

[[noreturn]] void ThrowConversion(const TField& field, const char* wanted) {
    // The message quotes the cell's text form, so a failed read of "abc" shows that text.
    throw EDatabaseError("Field " + field.FieldName() + ": the value \"" + field.AsString() +
                         "\" is not " + wanted);
}

}  // namespace

bool IsIntegerType(TFieldType type) {
    return type == TFieldType::Smallint || type == TFieldType::Integer ||
           type == TFieldType::LargeInt;
}

bool IsNumberType(TFieldType type) {
    return IsIntegerType(type) || type == TFieldType::Float || type == TFieldType::Numeric;
}

bool IsDateTimeType(TFieldType type) {
    return type == TFieldType::Date || type == TFieldType::Time || type == TFieldType::DateTime;
}

// --- TField ---

TField::TField(TQuery& query, int index, std::string name, TFieldType type)
    : query_(query), index_(index), name_(std::move(name)), type_(type) {}

bool TField::IsNull() const {
    return query_.CurrentCell(index_).IsBlank();
}

std::string TField::AsString() const {
    return ValueText(query_.CurrentCell(index_), type_);
}

std::string TField::AsBytes() const {
    return AsString();
}

TValue TField::AsValue() const {
    const TValue& value = query_.CurrentCell(index_);
    return value.IsBlank() ? TValue::Null() : value;
}

int64_t TField::AsInteger() const {
    const TValue& value = query_.CurrentCell(index_);
    // A null cell reads as 0 without any conversion, so reading Null never throws.
    if (value.IsBlank())
        return 0;
    // Always converts as a bigint, whatever the column type: a Float 2.5 gives 3, text " 42 "
    // gives 42, and non-numeric text throws.
    auto converted = ConvertForColumn(value, TFieldType::LargeInt);
    if (!converted)
        ThrowConversion(*this, "an integer");
    return converted->AsInteger();
}

double TField::AsFloat() const {
    const TValue& value = query_.CurrentCell(index_);
    if (value.IsBlank())
        return 0;
    auto converted = ConvertForColumn(value, TFieldType::Float);
    if (!converted)
        ThrowConversion(*this, "a number");
    return converted->AsFloat();
}

TDateTime TField::AsDateTime() const {
    const TValue& value = query_.CurrentCell(index_);
    if (value.IsBlank())
        return {};
    auto converted = ConvertForColumn(value, TFieldType::DateTime);
    if (!converted)
        ThrowConversion(*this, "a date");
    return converted->AsDateTime();
}

bool TField::AsBoolean() const {
    const TValue& value = query_.CurrentCell(index_);
    if (value.IsBlank())
        return false;
    auto converted = ConvertForColumn(value, TFieldType::Boolean);
    if (!converted)
        ThrowConversion(*this, "a Boolean");
    return converted->AsBool();
}

void TField::SetValue(const TValue& value) {
    // Converts to the column's own type, so text written to an integer column is stored as
    // Integer; the error quotes the rejected value as text.
    auto converted = ConvertForColumn(value, type_);
    if (!converted)
        throw EDatabaseError("Field " + name_ + ": the value \"" + ValueText(value, type_) +
                             "\" does not fit the column");
    query_.SetCurrentCell(index_, std::move(*converted));
}

void TField::SetBytes(std::string bytes) {
    // Bytes are stored as a String without conversion, whatever the column type.
    query_.SetCurrentCell(index_, TValue(std::move(bytes)));
}

// --- TQuery ---

TQuery::TQuery() = default;
TQuery::~TQuery() = default;

TField& TQuery::Fields(int index) {
    // at throws std::out_of_range for an index outside 0..FieldCount()-1.
    return *fields_.at(index);
}
const TField& TQuery::Fields(int index) const {
    return *fields_.at(index);
}

TField* TQuery::FindField(const std::string& name) {
    for (auto& field : fields_)
        if (SameNameIgnoringCase(field->FieldName(), name))
            return field.get();
    return nullptr;
}

const TField* TQuery::FindField(const std::string& name) const {
    return const_cast<TQuery*>(this)->FindField(name);
}

TField& TQuery::FieldByName(const std::string& name) {
    if (TField* field = FindField(name))
        return *field;
    throw EDatabaseError("Field not found: " + name);
}

const TField& TQuery::FieldByName(const std::string& name) const {
    return const_cast<TQuery*>(this)->FieldByName(name);
}

TField& TQuery::AddField(const std::string& name, TFieldType type, int scale, int size,
                         const std::string& table_name, const std::string& column_name) {
    // The new field's index is the field count before insertion, which is its 0-based position.
    auto field = std::make_unique<TField>(*this, FieldCount(), name, type);
    field->scale_ = scale;
    field->size_ = size;
    field->table_name_ = table_name;
    field->column_name_ = column_name;
    fields_.push_back(std::move(field));
    // Every row and the edit snapshot get a Null cell and a cleared flag, so cell and flag vectors
    // stay one entry per field.
    for (TRow& row : rows_) {
        row.Cells.push_back(TValue::Null());
        row.Changed.push_back(false);
    }
    saved_row_.Cells.push_back(TValue::Null());
    saved_row_.Changed.push_back(false);
    return *fields_.back();
}

void TQuery::Close() {
    // Fields remain; only the rows, cursor and edit state are reset, and a pending edit is dropped
    // without Post.
    rows_.clear();
    current_ = 0;
    state_ = TQueryState::Browse;
    open_ = false;
}

void TQuery::SetRecNo(int row) {
    if (state_ != TQueryState::Browse)
        Post();
    // The clamp allows the past-the-end position, so SetRecNo(99) on two rows leaves Eof true.
    current_ = std::clamp(row, 0, RecordCount());
}

void TQuery::First() {
    SetRecNo(0);
}

void TQuery::Next() {
    if (state_ != TQueryState::Browse)
        Post();
    if (current_ < RecordCount())
        ++current_;
}

void TQuery::Edit() {
    // When already editing or inserting, nothing happens, and the first snapshot is kept.
    if (state_ != TQueryState::Browse)
        return;
    if (Eof())
        throw EDatabaseError("Cannot edit: no current record");
    // Copies the whole row, flags and state included, so Cancel restores it exactly.
    saved_row_ = rows_[current_];
    state_ = TQueryState::Edit;
}

void TQuery::Append() {
    if (state_ != TQueryState::Browse)
        Post();
    TRow row;
    row.Cells.assign(fields_.size(), TValue::Null());
    row.Changed.assign(fields_.size(), false);
    row.State = TRowState::Inserted;
    rows_.push_back(std::move(row));
    current_ = RecordCount() - 1;
    state_ = TQueryState::Insert;
}

void TQuery::Post() {
    if (state_ == TQueryState::Edit) {
        TRow& row = rows_[current_];
        bool any_change = false;
        for (bool changed : row.Changed)
            any_change = any_change || changed;
        // Only an Unchanged row becomes Modified; an Inserted row stays Inserted, and an edit that
        // changed no cell leaves the state as it was.
        if (any_change && row.State == TRowState::Unchanged)
            row.State = TRowState::Modified;
    }
    state_ = TQueryState::Browse;
}

void TQuery::Cancel() {
    if (state_ == TQueryState::Edit)
        rows_[current_] = saved_row_;
    if (state_ == TQueryState::Insert) {
        rows_.erase(rows_.begin() + current_);
        // The appended row was the last one, so after the erase the cursor sits at RecordCount,
        // i.e. Eof.
        current_ = std::min(current_, RecordCount());
    }
    state_ = TQueryState::Browse;
}

void TQuery::Delete() {
    if (state_ == TQueryState::Insert) {
        Cancel();
        return;
    }
    // A pending edit is dropped without restoring the snapshot, because the row is removed below.
    state_ = TQueryState::Browse;
    if (Eof())
        throw EDatabaseError("Cannot delete: no current record");
    // The cursor keeps its index, so it lands on the following row, or on Eof when the last row
    // was removed.
    rows_.erase(rows_.begin() + current_);
}

void TQuery::AddFetchedRow(std::vector<TValue> values) {
    assert(values.size() == fields_.size() && "a fetched row has one value per column");
    TRow row;
    row.Changed.assign(values.size(), false);
    row.Cells = std::move(values);
    // When a column named ID exists, its fetched value becomes the row's original key.
    const int key = KeyColumn();
    if (key >= 0)
        row.OriginalKey = row.Cells[key];
    rows_.push_back(std::move(row));
}

void TQuery::MarkApplied() {
    const int key = KeyColumn();
    for (TRow& row : rows_) {
        row.State = TRowState::Unchanged;
        row.Changed.assign(row.Changed.size(), false);
        // The key is refreshed so that a later apply finds the row under the value now stored.
        if (key >= 0)
            row.OriginalKey = row.Cells[key];
    }
}

const TValue& TQuery::CurrentCell(int column) const {
    if (Eof())
        throw EDatabaseError("No current record");
    return rows_[current_].Cells.at(column);
}

void TQuery::SetCurrentCell(int column, TValue value) {
    if (state_ == TQueryState::Browse)
        Edit();
    TRow& row = rows_[current_];
    row.Cells.at(column) = std::move(value);
    // In Insert state the flag is still set, but only Post turns flags into a Modified state.
    row.Changed[column] = true;
}

int TQuery::KeyColumn() const {
    // The first field named ID, in any case, is the key column; -1 when there is none.
    for (const auto& field : fields_)
        if (SameNameIgnoringCase(field->FieldName(), "ID"))
            return field->Index();
    return -1;
}

}  // namespace db
