/*
 * Reads and writes the content of image and file fields according to the field's storage type:
 * bytes in the field's own column, a copy in a storage folder whose name goes in the "dest"
 * column, or a link whose path is read from "src". Both field kinds are reduced to TStorage so one
 * path serves them. Storing sets "src" first, then the content, then for images the PNG thumbnail
 * column; reading opens a stream over whichever source applies, or nothing when there is no
 * content.
 */
#include "files/stored_content.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "db/query.h"
#include "files/image_codec.h"
#include "forms/components.h"
#include "forms/form_sql.h"
#include "support/file_utils.h"
#include "support/folders.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// The storage fields image and file components share.
struct TStorage {
    int FieldId = 0;
    int StorageType = 0;
    // A reference into the field, so a TStorage must not outlive the field it was made from.
    const std::string& StorageFolder;
};

TStorage StorageOf(const forms::TovDBImage& field) {
    return {field.Id, field.StorageType, field.StorageFolder};
}
TStorage StorageOf(const forms::TovFile& field) {
    return {field.Id, field.StorageType, field.StorageFolder};
}

// The field's base column name plus a suffix such as "src", "dest", "d" or "thumb".
std::string Column(int field_id, const char* suffix = "") {
    return forms::ColumnName(field_id) + suffix;
}

std::string ColumnText(const db::TQuery& query, int field_id, const char* suffix) {
    return query.FieldByName(Column(field_id, suffix)).AsString();
}

// The file a type 1 or 2 field reads from; nothing for the other types.
std::optional<std::string> StoredFileName(const TStorage& storage, const db::TQuery& query) {
    if (storage.StorageType == forms::kStorageInFolder) {
        // The resolved folder and the stored name are joined as they stand, with no separator
        // added.
        return support::ResolvePath(storage.StorageFolder) +
               ColumnText(query, storage.FieldId, "dest");
    }
    if (storage.StorageType == forms::kStorageLink) {
        return ColumnText(query, storage.FieldId, "src");
    }
    return std::nullopt;
}

TStoredStream OpenStored(const TStorage& storage, const db::TQuery& query) {
    if (storage.StorageType == forms::kStorageInDatabase) {
        std::string bytes = query.FieldByName(Column(storage.FieldId)).AsBytes();
        // An empty column counts as no content, the same as a missing file.
        if (bytes.empty())
            return nullptr;
        return std::make_unique<std::istringstream>(std::move(bytes));
    }
    const std::optional<std::string> name = StoredFileName(storage, query);
    if (!name)
        return nullptr;
    // A missing file counts as no content; so does a folder (an empty "dest" names one).
    std::error_code error;
    // With the error_code overloads a failure does not throw; the final test of error catches a
    // file_size failure, whose returned value is not 0.
    if (!fs::is_regular_file(*name, error) || fs::file_size(*name, error) == 0 || error) {
        return nullptr;
    }
    auto stream = std::make_unique<std::ifstream>(*name, std::ios::binary);
    // An existing, non-empty file that still cannot be opened is an error, unlike the missing
    // cases above.
    if (!*stream)
        throw support::EFileError("Unable to open file \"" + *name + "\"");
    return stream;
}

std::ofstream CreateTarget(const std::string& target) {
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (!file)
        throw support::EFileError("Unable to create file \"" + target + "\"");
    return file;
}

void CloseTarget(std::ofstream& file, const std::string& target) {
    file.close();
    // close flushes the buffer, so a failed write shows only after it.
    if (!file)
        throw support::EFileError("Unable to write file \"" + target + "\"");
}

void CopyStream(std::istream& source, const std::string& target) {
    std::ofstream file = CreateTarget(target);
    file << source.rdbuf();
    CloseTarget(file, target);
}

// Step two of storing a picture or a file: the content by the storage type. `bytes` holds the
// source's content when the caller has read it already.
void StoreContent(const std::string& source, const TStorage& storage, db::TQuery& query,
                  const std::string* bytes) {
    if (storage.StorageType == forms::kStorageInDatabase) {
        // Bytes the caller has already read are reused; otherwise the source file is read here.
        query.FieldByName(Column(storage.FieldId))
            .SetBytes(bytes ? *bytes : support::ReadFileBytes(source));
        return;
    }
    // With an empty folder nothing is copied; for a link only the "src" set by the caller is kept.
    if (storage.StorageType == forms::kStorageInFolder && !storage.StorageFolder.empty()) {
        const std::string copy =
            CopyToFolderUnique(source, support::ResolvePath(storage.StorageFolder));
        // Only the final name is stored, since reading takes the folder from the field again.
        query.FieldByName(Column(storage.FieldId, "dest")).SetValue(PathFileName(copy));
    }
}

void StoreThumbnailFromBytes(const std::string& bytes, const forms::TovDBImage& field,
                             db::TQuery& query) {
    db::TField& column = query.FieldByName(Column(field.Id, "thumb"));
    // A size of zero or less clears the thumbnail.
    if (field.ThumbSize <= 0) {
        column.SetNull();
        return;
    }
    const std::optional<TImage> image = DecodeImage(bytes);
    // Bytes that do not decode leave the thumbnail column as it was.
    if (!image)
        return;
    column.SetBytes(EncodePng(RenderThumbnail(*image, field.ThumbSize)));
}

}  // namespace

std::string PathFileName(const std::string& path) {
    // Separators are '/', '\\' and ':': "C:\\pics\\cat.png" and "pics/cat.png" both give
    // "cat.png".
    const size_t delimiter = path.find_last_of("/\\:");
    return delimiter == std::string::npos ? path : path.substr(delimiter + 1);
}

std::string DisplayName(const std::string& path) {
    std::string name = PathFileName(path);
    // Only the last dot counts: "report.v2.pdf" gives "report.v2", and a name without a dot stays
    // whole.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

std::string FileExtension(const std::string& path) {
    const std::string name = PathFileName(path);
    const size_t dot = name.rfind('.');
    // The dot is kept: "report.v2.pdf" gives ".pdf", "README" gives empty.
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

TStoredStream OpenStoredImage(const forms::TovDBImage& field, const db::TQuery& query) {
    return OpenStored(StorageOf(field), query);
}

TStoredStream OpenStoredFile(const forms::TovFile& field, const db::TQuery& query) {
    return OpenStored(StorageOf(field), query);
}

bool CopyStoredImage(const std::string& target, const forms::TovDBImage& field,
                     const db::TQuery& query) {
    const TStoredStream stream = OpenStoredImage(field, query);
    // Returns false without creating the target, whereas CopyStoredFile always leaves a file,
    // empty when there is no content.
    if (!stream)
        return false;
    CopyStream(*stream, target);
    return true;
}

void CopyStoredFile(const std::string& target, const forms::TovFile& field,
                    const db::TQuery& query) {
    std::ofstream file = CreateTarget(target);
    if (const TStoredStream stream = OpenStoredFile(field, query))
        file << stream->rdbuf();
    CloseTarget(file, target);
}

bool WriteStoredThumbnail(const std::string& target, const forms::TovDBImage& field,
                          const db::TQuery& query) {
    const db::TField& column = query.FieldByName(Column(field.Id, "thumb"));
    // With no thumbnail size or no stored thumbnail nothing is written and the result is false.
    if (field.ThumbSize == 0 || column.IsNull())
        return false;
    std::ofstream file = CreateTarget(target);
    const std::string bytes = column.AsBytes();
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    CloseTarget(file, target);
    return true;
}

void StoreThumbnail(const std::string& source, const forms::TovDBImage& field, db::TQuery& query) {
    if (field.ThumbSize <= 0) {
        query.FieldByName(Column(field.Id, "thumb")).SetNull();
        return;
    }
    StoreThumbnailFromBytes(support::ReadFileBytes(source), field, query);
}

void StoreImage(const std::string& source, const forms::TovDBImage& field, db::TQuery& query) {
    query.FieldByName(Column(field.Id, "src")).SetValue(source);
    // The picture is read once, for the column and for the thumbnail alike.
    const bool needs_bytes = field.StorageType == forms::kStorageInDatabase || field.ThumbSize > 0;
    const std::string bytes = needs_bytes ? support::ReadFileBytes(source) : std::string();
    StoreContent(source, StorageOf(field), query, needs_bytes ? &bytes : nullptr);
    // needs_bytes is false only when ThumbSize is 0 or less, so the empty string is then passed
    // only to the branch that clears the thumbnail and is never decoded.
    StoreThumbnailFromBytes(bytes, field, query);
}

void StoreFile(const std::string& source, const forms::TovFile& field, db::TQuery& query) {
    query.FieldByName(Column(field.Id, "src")).SetValue(source);
    // "d" gets the name without folder or extension.
    query.FieldByName(Column(field.Id, "d")).SetValue(DisplayName(source));
    StoreContent(source, StorageOf(field), query, nullptr);
}

std::string StoredFilePath(const forms::TovFile& field, const db::TQuery& query) {
    // Database and link storage report the source path; folder storage reports the folder plus the
    // stored name; any other case gives empty.
    if (field.StorageType == forms::kStorageInDatabase ||
        field.StorageType == forms::kStorageLink) {
        return ColumnText(query, field.Id, "src");
    }
    if (field.StorageType == forms::kStorageInFolder && !field.StorageFolder.empty()) {
        return field.StorageFolder + ColumnText(query, field.Id, "dest");
    }
    return std::string();
}

std::string CopyToFolderUnique(const std::string& source, const std::string& folder) {
    std::error_code error;
    // create_directories also succeeds when the folder already exists.
    fs::create_directories(folder, error);
    if (error)
        throw support::EFileError("Unable to create folder \"" + folder + "\"");
    // Folder and name are concatenated as given, so the folder must end in a separator for the
    // copy to land inside it.
    const std::string full = support::UniqueFileName(folder + PathFileName(source));
    // overwrite_existing lets the copy proceed even if a file of that name exists.
    fs::copy_file(source, full, fs::copy_options::overwrite_existing, error);
    if (error) {
        throw support::EFileError("Unable to copy \"" + source + "\" to \"" + full + "\"");
    }
    return full;
}

}  // namespace files
