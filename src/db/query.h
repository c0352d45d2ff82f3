#pragma once
// TQuery: the in-memory result of TDBEngine::OpenQuery. All rows are fetched when the query is
// opened (blobs included), so a result stays readable after the transaction ends. Rows can be
// edited, appended and deleted in memory; only TDBEngine::ApplyQuery sends changed and appended
// rows to the database (deleted rows never are).
//
//   std::unique_ptr<db::TQuery> q = engine.OpenQuery("select id, f1 from t3");
//   for (q->First(); !q->Eof(); q->Next())
//       Use(q->FieldByName("id").AsInteger(), q->FieldByName("f1").AsString());
//
// A TQuery owns its TField objects; a TField& stays valid as long as its query lives. Reading a
// field reads the current row. A query may also be built in memory (AddField, Append) without a
// database, e.g. in tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/value.h"

namespace db {

class TQuery;

enum class TFieldType {
    Unknown,
    String,    // varchar, char (CHAR padding is trimmed)
    Smallint,  // smallint
    Integer,   // integer
    LargeInt,  // bigint
    Float,     // double precision, float
    Numeric,   // numeric/decimal with a scale > 0 (read as a floating-point number)
    Date,      // date: TDateTime with no fraction
    Time,      // time: TDateTime holding only the fraction of a day
    DateTime,  // timestamp
    Memo,      // blob sub_type text (UTF-8 text)
    Blob,      // binary blob (bytes)
    Boolean,   // boolean
};

// True for the column types that hold numbers (integers, numeric, float).
bool IsNumberType(TFieldType type);
// True for smallint, integer and bigint.
bool IsIntegerType(TFieldType type);
// True for date, time and timestamp.
bool IsDateTimeType(TFieldType type);

// Where a row stands relative to the database, as ApplyQuery sees it.
enum class TRowState { Unchanged, Modified, Inserted };

// What the current row is doing: browsing, being edited, or a new row not yet posted.
enum class TQueryState { Browse, Edit, Insert };

// One column of a TQuery. Reads and writes the query's current row.
class TField {
public:
    TField(TQuery& query, int index, std::string name, TFieldType type);

    // Column name as the database returned it (upper-case for unquoted names: "F12").
    const std::string& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    int Index() const { return index_; }
    // Numeric scale as a positive count of decimals (numeric(10,2) gives 2); 0 otherwise.
    int Scale() const { return scale_; }
    // Declared length in characters for text columns; 0 otherwise.
    int Size() const { return size_; }
    // The table and column this field comes from; empty for expressions.
    const std::string& TableName() const { return table_name_; }
    const std::string& ColumnName() const { return column_name_; }

    // Display format for number and time columns; stored only, formatting is done elsewhere.
    std::string DisplayFormat;

    bool IsNull() const;
    // Text of the value: integers in decimal, numbers in shortest form with ".", dates as
    // yyyy-mm-dd, times as hh:nn:ss, timestamps as yyyy-mm-dd hh:nn:ss, booleans "True"/"False",
    // blobs as their bytes, Null as "".
    std::string AsString() const;
    // Null gives 0; text is parsed; a number is rounded; an unreadable text is an EDatabaseError.
    int64_t AsInteger() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    // The value as stored: Null, Integer, Float, String (text and blobs), DateTime, Boolean.
    TValue AsValue() const;
    // Raw bytes (binary blobs; other columns give the bytes of AsString).
    std::string AsBytes() const;

    // Writing enters Edit state when the query is browsing. A value is stored as given
    // (converted only where the column type needs it, e.g. text into an integer column).
    void SetValue(const TValue& value);
    void SetNull() { SetValue(TValue::Null()); }
    void SetBytes(std::string bytes);

private:
    friend class TQuery;
    TQuery& query_;
    int index_;
    std::string name_;
    TFieldType type_;
    int scale_ = 0;
    int size_ = 0;
    std::string table_name_;
    std::string column_name_;
};

class TQuery {
public:
    TQuery();
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    // --- columns ---
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index);
    const TField& Fields(int index) const;
    // Case-insensitive (ASCII letters; column names are generated names). Throws EDatabaseError
    // "Field not found: <name>" when missing.
    TField& FieldByName(const std::string& name);
    const TField& FieldByName(const std::string& name) const;
    TField* FindField(const std::string& name);
    const TField* FindField(const std::string& name) const;
    // Adds a column (Null in every row). Used by the engine while opening and by in-memory
    // results (tests, calculated columns).
    TField& AddField(const std::string& name, TFieldType type, int scale = 0, int size = 0,
                     const std::string& table_name = "", const std::string& column_name = "");

    // --- rows and cursor ---
    bool IsOpen() const { return open_; }
    void SetOpen(bool open) { open_ = open; }
    // Closes the result: drops all rows; ApplyQuery then does nothing.
    void Close();
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    // Current row, 0-based; equals RecordCount() when past the end.
    int RecNo() const { return current_; }
    void SetRecNo(int row);
    void First();
    void Next();
    bool Eof() const { return current_ >= RecordCount(); }

    // --- editing in memory ---
    TQueryState State() const { return state_; }
    void Edit();
    // Adds an empty row (all Null) at the end and makes it current.
    void Append();
    // Ends Edit/Insert: the row counts as modified/inserted for ApplyQuery. Moving the cursor
    // posts first, as does ApplyQuery.
    void Post();
    // Drops the pending edit or the appended row.
    void Cancel();
    // Removes the current row from the result (never sent to the database).
    void Delete();

    // --- for TDBEngine ---
    // Appends a fetched row as Unchanged.
    void AddFetchedRow(std::vector<TValue> values);
    TRowState RowState(int row) const { return rows_.at(row).State; }
    bool CellChanged(int row, int column) const { return rows_.at(row).Changed.at(column); }
    const TValue& Cell(int row, int column) const { return rows_.at(row).Cells.at(column); }
    // The key the row had when it was read (for an update's where clause).
    const TValue& OriginalKey(int row) const { return rows_.at(row).OriginalKey; }
    // After a successful apply every row is Unchanged again.
    void MarkApplied();

    // --- used by TField ---
    const TValue& CurrentCell(int column) const;
    void SetCurrentCell(int column, TValue value);

private:
    struct TRow {
        std::vector<TValue> Cells;
        std::vector<bool> Changed;
        TRowState State = TRowState::Unchanged;
        TValue OriginalKey;
    };
    int KeyColumn() const;

    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<TRow> rows_;
    int current_ = 0;
    bool open_ = true;
    TQueryState state_ = TQueryState::Browse;
    TRow saved_row_;  // the row before Edit, for Cancel
};

}  // namespace db
