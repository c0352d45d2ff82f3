#pragma once
// Where the picture of an image field and the file of a file field live, and how they get
// there. Each field's StorageType chooses: 0 the bytes in column "f<M>" of the record, 1 a copy
// in the field's StorageFolder named by column "f<M>dest", 2 a link to the file named by
// column "f<M>src". Image fields also keep a PNG thumbnail in "f<M>thumb" (made when the
// picture is stored, so record lists copy bytes and never decode); file fields keep a display
// name in "f<M>d".
//
// Every operation works on an open result of the form's table positioned on the record and
// holding the columns it reads or writes. The Store* operations change the result in memory
// only: the caller has put the row into edit mode and posts, applies and commits afterwards.
// A copy made into a storage folder is on disk at once, whether or not that commit happens.
//
// Errors of the file system (source missing, folder not creatable, target not writable) pass
// to the caller as support::EFileError.

#include <istream>
#include <memory>
#include <string>

namespace db {
class TQuery;
}
namespace forms {
class TovDBImage;
class TovFile;
}  // namespace forms

namespace files {

// Stored content ready to read; nothing when the field stores nothing, the file of type 1 or
// 2 is missing, or the content has no bytes.
using TStoredStream = std::unique_ptr<std::istream>;

TStoredStream OpenStoredImage(const forms::TovDBImage& field, const db::TQuery& query);
TStoredStream OpenStoredFile(const forms::TovFile& field, const db::TQuery& query);

// Writes the stored picture to `target` (replacing it); false, and `target` untouched, when
// nothing is stored.
bool CopyStoredImage(const std::string& target, const forms::TovDBImage& field,
                     const db::TQuery& query);
// Writes the stored file to `target`; the target exists afterwards in every case, empty when
// nothing is stored (a download of an empty field gives an empty file).
void CopyStoredFile(const std::string& target, const forms::TovFile& field,
                    const db::TQuery& query);
// Writes the stored thumbnail's bytes to `target` unchanged; false, and `target` untouched,
// when the field has no thumbnail size or the column is null.
bool WriteStoredThumbnail(const std::string& target, const forms::TovDBImage& field,
                          const db::TQuery& query);

// Sets "f<M>thumb" from the picture in `source`: null when ThumbSize <= 0; unchanged when the
// file is not a picture that can be decoded.
void StoreThumbnail(const std::string& source, const forms::TovDBImage& field, db::TQuery& query);
// Stores the picture in `source` into the current row by the field's StorageType, then its
// thumbnail whatever the type. "f<M>src" gets `source` as it is.
void StoreImage(const std::string& source, const forms::TovDBImage& field, db::TQuery& query);
// The same for a file, with the display name in "f<M>d" and no thumbnail.
void StoreFile(const std::string& source, const forms::TovFile& field, db::TQuery& query);

// The path the field's file is known under (for its extension): "src" for types 0 and 2,
// StorageFolder as written + "dest" for type 1; empty otherwise.
std::string StoredFilePath(const forms::TovFile& field, const db::TQuery& query);

// Copies `source` into `folder` (created with its parents when missing) under the source's
// file name, or "<n>-<name>" with the smallest free n when that name is taken. Returns the
// full name of the copy. `folder` ends in a path delimiter.
std::string CopyToFolderUnique(const std::string& source, const std::string& folder);

// The last component of a path, after its last "/", "\" or drive ":".
std::string PathFileName(const std::string& path);
// PathFileName without its extension (the last "." and what follows).
std::string DisplayName(const std::string& path);
// The extension of PathFileName from its last ".", the "." included; empty without one.
std::string FileExtension(const std::string& path);

}  // namespace files
