/*
 * Runs one SQL statement on a given attachment and transaction through the Firebird OO API.
 * RunStatement prepares it in dialect 3 and BindParams builds an input message. In that message
 * DescribeParam picks each parameter's type from its TValue, and WriteParam fills in the value,
 * writing blob parameters as new blobs first. In Rows mode, FetchRows describes the columns into a
 * new TQuery and copies every fetched row into it through ReadRow and ReadCell. Otherwise the
 * statement runs with no output and reports the rows it changed. Dates move between TDateTime days
 * from 1899-12-30 and Firebird day numbers and time units. Translate turns each Firebird exception
 * into EDatabaseError.
 */
#include "db/fb_statement.h"

#include <cmath>
#include <cstring>

#include "db/date_time.h"
#include "db/field_convert.h"

namespace db::fb {

namespace {

using Firebird::IAttachment;
using Firebird::IMessageMetadata;
using Firebird::IStatement;
using Firebird::IStatus;
using Firebird::ITransaction;

// Firebird character-set ids. Octets keeps CHAR padding; UTF8 is declared for text sent to
// non-text parameters and counts 4 bytes per character.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// Bytes per putSegment call; 100000 bytes go in four calls: three full ones and one of 1696.
constexpr unsigned kMaxSegment = 32768;
// The longest text bound as a VARYING parameter; a longer string fails in DescribeParam unless the
// parameter is a blob.
constexpr unsigned kMaxVarchar = 32765;

// --- dates ---

ISC_DATE ToIscDate(TDateTime value) {
    // Floors the day count and shifts it to Firebird day numbers: 0.75 gives 15018 and 2.5 gives
    // 15020.
    return static_cast<ISC_DATE>(std::floor(value.Days) + kIscDateOfEpoch);
}

ISC_TIME ToIscTime(TDateTime value) {
    // Takes the fraction without its sign, so 0.25 and -1.25 both give 06:00, which is 216000000
    // units.
    const double fraction = std::fabs(value.Days - std::trunc(value.Days));
    const auto units = static_cast<int64_t>(std::llround(fraction * kTimeUnitsPerDay));
    // A fraction that rounds up to a whole day wraps to 0 instead of passing the end of the day.
    return static_cast<ISC_TIME>(units % static_cast<int64_t>(kTimeUnitsPerDay));
}

ISC_TIMESTAMP ToIscTimestamp(TDateTime value) {
    TDateParts date;
    TTimeParts time;
    DecodeDateTime(value, date, time);
    // Splits the value the way FromIscTimestamp joins it: whole days by truncation and the time
    // from the fraction's absolute value. 2.5 gives date 15020 and time 432000000.
    const double fraction = std::fabs(value.Days - std::trunc(value.Days));
    auto units = static_cast<int64_t>(std::llround(fraction * kTimeUnitsPerDay));
    int64_t days = static_cast<int64_t>(std::trunc(value.Days));
    // Rounding up to a full day carries one day away from zero and resets the time to 0.
    if (units >= static_cast<int64_t>(kTimeUnitsPerDay)) {
        units -= static_cast<int64_t>(kTimeUnitsPerDay);
        days += value.Days >= 0 ? 1 : -1;
    }
    return {static_cast<ISC_DATE>(days + kIscDateOfEpoch), static_cast<ISC_TIME>(units)};
}

double FromIscTime(ISC_TIME time) {
    return time / kTimeUnitsPerDay;
}

double FromIscTimestamp(const ISC_TIMESTAMP& stamp) {
    const double days =
        static_cast<double>(static_cast<int64_t>(stamp.timestamp_date) - kIscDateOfEpoch);
    const double fraction = FromIscTime(stamp.timestamp_time);
    // For days before 1899-12-30 the time is subtracted, so the sign covers the whole value: date
    // 15017 at 06:00 gives -1 - 0.25 = -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

// --- blobs ---

ISC_QUAD WriteBlob(IAttachment* attachment, ITransaction* transaction, const std::string& bytes) {
    TStatus status;
    ISC_QUAD id{};
    // Created in the caller's transaction. Empty text writes no segment but still yields a blob
    // id.
    TOwned<Firebird::IBlob> blob(attachment->createBlob(&status, transaction, &id, 0, nullptr));
    for (size_t pos = 0; pos < bytes.size(); pos += kMaxSegment) {
        const size_t length = std::min<size_t>(kMaxSegment, bytes.size() - pos);
        blob->putSegment(&status, static_cast<unsigned>(length), bytes.data() + pos);
    }
    blob->close(&status);
    // A successful close() freed the interface, so ownership is dropped here; if a call above
    // throws, TOwned releases the blob instead.
    blob.release();  // close() released it
    return id;
}

std::string ReadBlob(IAttachment* attachment, ITransaction* transaction, ISC_QUAD id) {
    TStatus status;
    TOwned<Firebird::IBlob> blob(attachment->openBlob(&status, transaction, &id, 0, nullptr));
    std::string bytes;
    std::vector<char> segment(65535);
    // RESULT_SEGMENT means only part of a segment fit. Pieces are appended until any other result,
    // such as the end of the blob.
    for (;;) {
        unsigned length = 0;
        const int result = blob->getSegment(&status, static_cast<unsigned>(segment.size()),
                                            segment.data(), &length);
        if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
            break;
        bytes.append(segment.data(), length);
    }
    blob->close(&status);
    blob.release();
    return bytes;
}

// --- parameters ---

struct TInput {
    // Both stay empty when the statement has no parameters, and callers then pass a null buffer.
    TOwned<IMessageMetadata> Metadata;
    std::vector<unsigned char> Buffer;
};

// Clears the lowest bit, which marks a nullable type, so SQL_VARYING | 1 compares equal to
// SQL_VARYING.
unsigned BaseType(unsigned type) {
    return type & ~1u;
}

// The wire type of one parameter: chosen from the value so that the engine converts it to the
// parameter's own type by its rules (rounding of numerics, text into numbers, ...).
void DescribeParam(Firebird::IMetadataBuilder* builder, unsigned index, unsigned prepared_type,
                   unsigned prepared_charset, const TValue& value) {
    TStatus status;
    auto set = [&](unsigned type, unsigned length) {
        // Every described parameter is nullable, so it has a null flag. Scale 0 sends numbers
        // unscaled, and the engine fits them to the parameter.
        builder->setType(&status, index, type | 1);
        builder->setSubType(&status, index, 0);
        builder->setScale(&status, index, 0);
        builder->setLength(&status, index, length);
    };
    // A NULL value or a blob parameter keeps the prepared type. WriteParam then only sets the null
    // flag or writes a blob id, so a blob has no length limit.
    if (value.IsBlank() || prepared_type == SQL_BLOB) {
        builder->setType(&status, index, prepared_type | 1);
        return;
    }
    switch (value.Kind()) {
        case TValueKind::String: {
            const size_t size = value.AsString().size();
            if (size > kMaxVarchar)
                throw EDatabaseError("Parameter " + std::to_string(index + 1) + ": text of " +
                                     std::to_string(size) + " bytes is too long");
            set(SQL_VARYING, std::max<unsigned>(1, static_cast<unsigned>(size)));
            const bool text = prepared_type == SQL_VARYING || prepared_type == SQL_TEXT;
            // Text for a text parameter keeps that parameter's character set; text for a number or
            // a date is declared UTF8.
            builder->setCharSet(&status, index, text ? prepared_charset : kCharsetUtf8);
            return;
        }
        case TValueKind::Boolean:
        case TValueKind::Integer:
            // The engine converts neither way between booleans and numbers.
            if (prepared_type == SQL_BOOLEAN)
                set(SQL_BOOLEAN, 1);
            else
                set(SQL_INT64, 8);
            return;
        case TValueKind::Float:
            set(SQL_DOUBLE, 8);
            return;
        // Sent as the narrower date or time type when the parameter is one, so the engine drops
        // the other half; any other parameter gets a full timestamp.
        case TValueKind::DateTime:
            if (prepared_type == SQL_TYPE_DATE)
                set(SQL_TYPE_DATE, sizeof(ISC_DATE));
            else if (prepared_type == SQL_TYPE_TIME)
                set(SQL_TYPE_TIME, sizeof(ISC_TIME));
            else
                set(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
            return;
        // Other kinds set nothing here.
        default:
            return;
    }
}

template <typename T>
void Put(unsigned char* at, T value) {
    // Writes with memcpy, so the byte buffer is never accessed through a pointer of another type.
    std::memcpy(at, &value, sizeof value);
}

void WriteParam(IAttachment* attachment, ITransaction* transaction, IMessageMetadata* metadata,
                unsigned index, const TValue& value, unsigned char* buffer) {
    TStatus status;
    // DescribeParam set this type, so the cases below follow its choices plus SQL_BLOB.
    const unsigned type = BaseType(metadata->getType(&status, index));
    unsigned char* at = buffer + metadata->getOffset(&status, index);
    // A null flag of -1 marks NULL, and a NULL writes no data.
    const short null_flag = value.IsBlank() ? -1 : 0;
    Put(buffer + metadata->getNullOffset(&status, index), null_flag);
    if (value.IsBlank())
        return;
    switch (type) {
        case SQL_BLOB:
            // The blob is written now, in the statement's transaction, and only its id goes into
            // the message.
            Put(at, WriteBlob(attachment, transaction, ValueText(value, TFieldType::Blob)));
            return;
        case SQL_VARYING: {
            const std::string& text = value.AsString();
            // A two-byte length, then the bytes. DescribeParam capped the text at kMaxVarchar, so
            // the length fits.
            Put(at, static_cast<uint16_t>(text.size()));
            std::memcpy(at + 2, text.data(), text.size());
            return;
        }
        case SQL_BOOLEAN:
            // Any nonzero number, such as the integer 1 bound to a boolean column, is stored as
            // true.
            Put(at, static_cast<unsigned char>(value.ToDouble() != 0 ? 1 : 0));
            return;
        case SQL_INT64:
            Put(at,
                value.Kind() == TValueKind::Boolean ? int64_t{value.AsBool()} : value.AsInteger());
            return;
        case SQL_DOUBLE:
            Put(at, value.AsFloat());
            return;
        case SQL_TYPE_DATE:
            Put(at, ToIscDate(value.AsDateTime()));
            return;
        case SQL_TYPE_TIME:
            Put(at, ToIscTime(value.AsDateTime()));
            return;
        case SQL_TIMESTAMP:
            Put(at, ToIscTimestamp(value.AsDateTime()));
            return;
        default:
            throw EDatabaseError("Parameter " + std::to_string(index + 1) + ": unsupported type");
    }
}

TInput BindParams(IAttachment* attachment, ITransaction* transaction, IStatement* statement,
                  const std::vector<TValue>& params) {
    TStatus status;
    TOwned<IMessageMetadata> prepared(statement->getInputMetadata(&status));
    const unsigned count = prepared->getCount(&status);
    // Checked before any type is described or blob written, so a wrong count writes nothing.
    if (count != params.size())
        throw EDatabaseError("The statement has " + std::to_string(count) + " parameters, " +
                             std::to_string(params.size()) + " values were given");
    TInput input;
    if (count == 0)
        return input;
    TOwned<Firebird::IMetadataBuilder> builder(prepared->getBuilder(&status));
    // All types are described before getMetadata, because offsets and message length exist only in
    // the finished metadata.
    for (unsigned i = 0; i < count; ++i)
        DescribeParam(builder.get(), i, BaseType(prepared->getType(&status, i)),
                      prepared->getCharSet(&status, i), params[i]);
    input.Metadata.reset(builder->getMetadata(&status));
    // Zeroed, so bytes that no parameter writes stay 0.
    input.Buffer.assign(input.Metadata->getMessageLength(&status), 0);
    for (unsigned i = 0; i < count; ++i)
        WriteParam(attachment, transaction, input.Metadata.get(), i, params[i],
                   input.Buffer.data());
    return input;
}

// --- result columns ---

struct TColumn {
    // Type has its nullable bit cleared. Offset and NullOffset point into the row buffer that each
    // fetch fills.
    unsigned Type = 0;
    int Scale = 0;
    unsigned Charset = 0;
    unsigned Length = 0;
    unsigned Offset = 0;
    unsigned NullOffset = 0;
    TFieldType FieldType = TFieldType::Unknown;
};

// A negative scale marks a NUMERIC or DECIMAL held as a scaled integer; a blob of sub_type 1 is
// text.
TFieldType FieldTypeOf(unsigned type, int scale, int sub_type) {
    switch (type) {
        case SQL_VARYING:
        case SQL_TEXT:
        case SQL_NULL:
            return TFieldType::String;
        case SQL_SHORT:
            return scale < 0 ? TFieldType::Numeric : TFieldType::Smallint;
        case SQL_LONG:
            return scale < 0 ? TFieldType::Numeric : TFieldType::Integer;
        case SQL_INT64:
            return scale < 0 ? TFieldType::Numeric : TFieldType::LargeInt;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return TFieldType::Float;
        case SQL_TYPE_DATE:
            return TFieldType::Date;
        case SQL_TYPE_TIME:
            return TFieldType::Time;
        case SQL_TIMESTAMP:
            return TFieldType::DateTime;
        case SQL_BLOB:
            return sub_type == 1 ? TFieldType::Memo : TFieldType::Blob;
        case SQL_BOOLEAN:
            return TFieldType::Boolean;
        default:
            return TFieldType::Unknown;
    }
}

int BytesPerChar(unsigned charset) {
    // The low byte holds the character set; the higher bits carry the collation.
    switch (charset & 0xFF) {
        case 3:
            return 3;  // UNICODE_FSS
        case kCharsetUtf8:
            return 4;
        default:
            return 1;
    }
}

// Registers one field per column on query and returns where each column's data sits in a row. An
// unsupported type throws before any row is fetched.
std::vector<TColumn> DescribeColumns(IMessageMetadata* metadata, TQuery& query) {
    TStatus status;
    const unsigned count = metadata->getCount(&status);
    std::vector<TColumn> columns(count);
    for (unsigned i = 0; i < count; ++i) {
        TColumn& column = columns[i];
        column.Type = BaseType(metadata->getType(&status, i));
        column.Scale = metadata->getScale(&status, i);
        column.Charset = metadata->getCharSet(&status, i);
        column.Length = metadata->getLength(&status, i);
        column.Offset = metadata->getOffset(&status, i);
        column.NullOffset = metadata->getNullOffset(&status, i);
        column.FieldType = FieldTypeOf(column.Type, column.Scale, metadata->getSubType(&status, i));
        if (column.FieldType == TFieldType::Unknown)
            throw EDatabaseError(std::string("Column ") + metadata->getAlias(&status, i) +
                                 ": unsupported type " + std::to_string(column.Type));
        const bool text = column.Type == SQL_VARYING || column.Type == SQL_TEXT;
        // Text size in characters: VARCHAR(100) in UTF8 has 400 bytes, and 400 / 4 = 100.
        const int size =
            text ? static_cast<int>(metadata->getLength(&status, i)) / BytesPerChar(column.Charset)
                 : 0;
        // The scale is given as a count of decimals, and for an expression the relation name is
        // empty.
        query.AddField(metadata->getAlias(&status, i), column.FieldType,
                       column.Scale < 0 ? -column.Scale : 0, size,
                       metadata->getRelation(&status, i), metadata->getField(&status, i));
    }
    return columns;
}

template <typename T>
T Get(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

TValue ScaledNumber(int64_t number, int scale) {
    if (scale >= 0)
        return TValue(number);
    // Dividing by the exact power of ten gives the nearest double (12345 / 100 = 123.45).
    return TValue(static_cast<double>(number) / std::pow(10.0, -scale));
}

TValue ReadCell(IAttachment* attachment, ITransaction* transaction, const TColumn& column,
                const unsigned char* row) {
    // An SQL_NULL column is NULL in every row; for the others a nonzero null flag means NULL.
    if (column.Type == SQL_NULL || Get<short>(row + column.NullOffset) != 0)
        return TValue::Null();
    const unsigned char* at = row + column.Offset;
    switch (column.Type) {
        case SQL_VARYING:
            // A two-byte length, then that many bytes.
            return TValue(std::string(reinterpret_cast<const char*>(at + 2), Get<uint16_t>(at)));
        case SQL_TEXT: {
            // CHAR is padded with blanks to its full byte length; octets keep every byte.
            std::string text(reinterpret_cast<const char*>(at), column.Length);
            if ((column.Charset & 0xFF) != kCharsetOctets)
                text.erase(text.find_last_not_of(' ') + 1);
            return TValue(std::move(text));
        }
        case SQL_SHORT:
            return ScaledNumber(Get<int16_t>(at), column.Scale);
        case SQL_LONG:
            return ScaledNumber(Get<int32_t>(at), column.Scale);
        case SQL_INT64:
            return ScaledNumber(Get<int64_t>(at), column.Scale);
        case SQL_FLOAT:
            return TValue(static_cast<double>(Get<float>(at)));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return TValue(Get<double>(at));
        case SQL_TYPE_DATE:
            // Firebird day 15017 becomes -1 and day 15018 becomes 0.
            return TValue(TDateTime{static_cast<double>(Get<ISC_DATE>(at) - kIscDateOfEpoch)});
        case SQL_TYPE_TIME:
            return TValue(TDateTime{FromIscTime(Get<ISC_TIME>(at))});
        case SQL_TIMESTAMP:
            return TValue(TDateTime{FromIscTimestamp(Get<ISC_TIMESTAMP>(at))});
        case SQL_BLOB:
            // Read at once by its id in the same transaction, so the TValue holds the whole
            // content.
            return TValue(ReadBlob(attachment, transaction, Get<ISC_QUAD>(at)));
        case SQL_BOOLEAN:
            return TValue(Get<unsigned char>(at) != 0);
        default:
            return TValue::Null();
    }
}

std::vector<TValue> ReadRow(IAttachment* attachment, ITransaction* transaction,
                            const std::vector<TColumn>& columns, const unsigned char* row) {
    std::vector<TValue> values;
    values.reserve(columns.size());
    for (unsigned i = 0; i < columns.size(); ++i) {
        values.push_back(ReadCell(attachment, transaction, columns[i], row));
    }
    return values;
}

std::unique_ptr<TQuery> FetchRows(IAttachment* attachment, ITransaction* transaction,
                                  IStatement* statement, TInput& input) {
    TStatus status;
    TOwned<IMessageMetadata> output(statement->getOutputMetadata(&status));
    auto query = std::make_unique<TQuery>();
    const std::vector<TColumn> columns = DescribeColumns(output.get(), *query);
    // One row buffer serves every fetch; ReadRow copies the values out before the next fetchNext
    // overwrites it.
    std::vector<unsigned char> row(output->getMessageLength(&status));
    if (statement->getFlags(&status) & IStatement::FLAG_HAS_CURSOR) {
        TOwned<Firebird::IResultSet> cursor(statement->openCursor(
            &status, transaction, input.Metadata.get(),
            input.Buffer.empty() ? nullptr : input.Buffer.data(), output.get(), 0));
        // Fetching stops at any result other than RESULT_OK, such as the end of the rows.
        while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK)
            query->AddFetchedRow(ReadRow(attachment, transaction, columns, row.data()));
        cursor->close(&status);
        // As with blobs, close() freed the cursor.
        cursor.release();
        return query;
    }
    // execute procedure / insert ... returning: at most one row.
    statement->execute(&status, transaction, input.Metadata.get(),
                       input.Buffer.empty() ? nullptr : input.Buffer.data(), output.get(),
                       row.data());
    // A statement without output columns gives a query with no fields and no rows.
    if (!columns.empty())
        query->AddFetchedRow(ReadRow(attachment, transaction, columns, row.data()));
    return query;
}

}  // namespace

TRunResult RunStatement(IAttachment* attachment, ITransaction* transaction, const std::string& sql,
                        const std::vector<TValue>& params, TFetch fetch) {
    // Everything inside, helpers included, runs under Translate, so each Firebird exception leaves
    // as EDatabaseError and the TOwned objects are released on the way out.
    return Translate([&] {
        TStatus status;
        // Dialect 3, with the metadata fetched along with the prepare.
        TOwned<IStatement> statement(attachment->prepare(&status, transaction, 0, sql.c_str(), 3,
                                                         IStatement::PREPARE_PREFETCH_METADATA));
        TInput input = BindParams(attachment, transaction, statement.get(), params);
        TRunResult result;
        result.IsDdl = statement->getType(&status) == isc_info_sql_stmt_ddl;
        if (fetch == TFetch::Rows) {
            result.Rows = FetchRows(attachment, transaction, statement.get(), input);
        } else if (statement->getFlags(&status) & IStatement::FLAG_HAS_CURSOR) {
            TOwned<Firebird::IResultSet> cursor(statement->openCursor(
                &status, transaction, input.Metadata.get(),
                input.Buffer.empty() ? nullptr : input.Buffer.data(), nullptr, 0));
            cursor->close(&status);
            cursor.release();
        } else {
            statement->execute(&status, transaction, input.Metadata.get(),
                               input.Buffer.empty() ? nullptr : input.Buffer.data(), nullptr,
                               nullptr);
            // The number of rows the statement changed.
            result.Affected = statement->getAffectedRecords(&status);
        }
        return result;
    });
}

}  // namespace db::fb
