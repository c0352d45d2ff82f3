/*
 * Tests the stored-content operations against a temporary database whose fixture table holds one
 * image field and one file field of a single record. Each storing test runs the fixture's full
 * round (open the row, edit, store, post, apply, commit) and then reopens the row, so its checks
 * see what reached the database and not only the in-memory result. The round-trip tests loop over
 * storage types 0, 1 and 2, with SCOPED_TRACE naming the failing case. The no-content test writes
 * the columns directly with an update statement to set up each state without storing. The last
 * test checks the name helpers alone, with no database.
 */
#include "files/stored_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "db/db_engine.h"
#include "db/testing/temp_database.h"
#include "files/image_codec.h"
#include "files/test_images.h"
#include "forms/components.h"
#include "support/file_utils.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using db::testing::TTempDatabase;

// Form 3 has image field 7 and file field 8; record 12 starts empty.
const char* const kFixture = R"(
    create table t3 (id integer not null primary key,
                     f7 blob sub_type binary, f7src varchar(1000), f7dest varchar(255),
                     f7thumb blob sub_type binary,
                     f8 blob sub_type binary, f8src varchar(1000), f8dest varchar(255),
                     f8d varchar(255));
    insert into t3 (id) values (12);
)";
// Each query selects the columns its operations read or write: f7thumb because StoreImage sets the
// thumbnail after the picture, and f8d for the file's display name.
const char* const kImageQuery = "select id,f7,f7src,f7dest,f7thumb from t3 where id=12";
const char* const kFileQuery = "select id,f8,f8src,f8dest,f8d from t3 where id=12";

// Creates or replaces the file. An empty `bytes` gives an empty file, which the no-content cases
// rely on.
void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// Reads to the end of the stream byte for byte, so binary content comes back unchanged.
std::string ReadAll(std::istream& stream) {
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class StoredContentTest : public ::testing::Test {
protected:
    // folder_ ends in "/" because storage folders and CopyToFolderUnique expect a trailing
    // delimiter, and the tests join names onto it by plain concatenation. ThumbSize 100 makes
    // every image store write a thumbnail unless a test sets it to 0.
    StoredContentTest() : database_(kFixture), folder_(database_.Folder().string() + "/") {
        image_.Id = 7;
        image_.ThumbSize = 100;
        file_.Id = 8;
    }

    // A file in the scratch folder.
    std::string Scratch(const std::string& name, const std::string& bytes) {
        const std::string path = folder_ + name;
        WriteFile(path, bytes);
        return path;
    }

    // Stores through the full round: edit, store, post, apply, commit.
    void StoreImageInRecord(const std::string& source) {
        // Edit comes before storing because the Store* operations only change the row in memory;
        // posting, applying and committing are left to the caller.
        auto query = Engine().OpenQuery(kImageQuery);
        query->Edit();
        StoreImage(source, image_, *query);
        query->Post();
        Engine().ApplyQuery(*query);
        Engine().Commit();
    }
    void StoreFileInRecord(const std::string& source) {
        auto query = Engine().OpenQuery(kFileQuery);
        query->Edit();
        StoreFile(source, file_, *query);
        query->Post();
        Engine().ApplyQuery(*query);
        Engine().Commit();
    }

    db::TDBEngine& Engine() { return database_.Engine(); }
    std::unique_ptr<db::TQuery> ImageRow() { return Engine().OpenQuery(kImageQuery); }
    std::unique_ptr<db::TQuery> FileRow() { return Engine().OpenQuery(kFileQuery); }

    TTempDatabase database_;
    std::string folder_;
    forms::TovDBImage image_;
    forms::TovFile file_;
};

TEST_F(StoredContentTest, ImageRoundTripsForEachStorageType) {
    // A blue picture 50 wide and 100 high, so its thumbnail must be padded on the sides and not at
    // the top or bottom.
    const std::string png = EncodePng(testing::SolidImage(50, 100, 0x0000FF));
    const struct {
        int storage_type;
        std::string folder;
    } cases[] = {{0, ""}, {1, folder_ + "store/"}, {2, ""}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.storage_type);
        image_.StorageType = item.storage_type;
        image_.StorageFolder = item.folder;
        // The source is rewritten on each pass, and type 2 reads back from the source itself, so
        // it must still exist when the row is read.
        const std::string source = Scratch("photo.png", png);
        StoreImageInRecord(source);

        auto row = ImageRow();
        EXPECT_EQ(row->FieldByName("f7src").AsString(), source);
        const TStoredStream stream = OpenStoredImage(image_, *row);
        ASSERT_TRUE(stream);
        EXPECT_EQ(ReadAll(*stream), png);
        const std::string copy = folder_ + "copy.png";
        ASSERT_TRUE(CopyStoredImage(copy, image_, *row));
        EXPECT_EQ(support::ReadFileBytes(copy), png);

        // The thumbnail was made at store time: a white square with the picture centred.
        const std::string thumb_file = folder_ + "thumb.png";
        ASSERT_TRUE(WriteStoredThumbnail(thumb_file, image_, *row));
        const std::string thumb_bytes = support::ReadFileBytes(thumb_file);
        // Equal bytes show that the thumbnail is copied from the column as stored, with no decode
        // and no new encoding.
        EXPECT_EQ(thumb_bytes, row->FieldByName("f7thumb").AsBytes());  // copied, not re-encoded
        const std::optional<TImage> thumb = DecodeImage(thumb_bytes);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->Width, 100);
        EXPECT_EQ(thumb->Height, 100);
        // Scaling 50x100 to fit 100x100 gives a 50x100 picture centred at x 25 to 74. So x 10 and
        // x 75 are white padding, while x 25 (top) and x 74 (bottom) are blue, read as RGBA
        // 0x0000FFFF.
        EXPECT_EQ(thumb->PixelAt(10, 50), 0xFFFFFFFFu);
        EXPECT_EQ(thumb->PixelAt(25, 0), 0x0000FFFFu);
        EXPECT_EQ(thumb->PixelAt(74, 99), 0x0000FFFFu);
        EXPECT_EQ(thumb->PixelAt(75, 50), 0xFFFFFFFFu);
    }
}

TEST_F(StoredContentTest, FileRoundTripsForEachStorageType) {
    const std::string pdf = "%PDF-1.4 not really";
    const struct {
        int storage_type;
        std::string folder;
        std::string expected_path;  // StoredFilePath; "" means the source itself
    } cases[] = {{0, "", ""}, {1, folder_ + "docs/", folder_ + "docs/report.pdf"}, {2, "", ""}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.storage_type);
        // Removing the folder keeps "report.pdf" free, so the type-1 copy gets no "1-" prefix.
        fs::remove_all(folder_ + "docs");
        file_.StorageType = item.storage_type;
        file_.StorageFolder = item.folder;
        const std::string source = Scratch("report.pdf", pdf);
        StoreFileInRecord(source);

        auto row = FileRow();
        // The display name is the file name without its extension.
        EXPECT_EQ(row->FieldByName("f8d").AsString(), "report");
        EXPECT_EQ(StoredFilePath(file_, *row),
                  item.expected_path.empty() ? source : item.expected_path);
        // Any target name works; the content must match the source for every storage type.
        const std::string copy = folder_ + "3-12-8.pdf";
        CopyStoredFile(copy, file_, *row);
        EXPECT_EQ(support::ReadFileBytes(copy), pdf);
    }
}

TEST_F(StoredContentTest, NothingStoredReadsAsNoContent) {
    const std::string image_target = folder_ + "image.png";
    const std::string file_target = folder_ + "file.bin";
    WriteFile(folder_ + "empty", "");
    // Each row: storage type, folder, the value of "src" and "dest" of both fields.
    const struct {
        const char* name;
        int storage_type;
        std::string folder, src, dest;
    } cases[] = {
        {"null columns", 0, "", "", ""},
        {"folder file missing", 1, folder_, "", "gone.png"},
        {"folder file empty", 1, folder_, "", "empty"},
        {"folder without dest", 1, folder_, "", ""},
        {"link missing", 2, "", folder_ + "gone.png", ""},
        {"link to an empty file", 2, "", folder_ + "empty", ""},
        {"unknown storage type", 5, folder_, folder_ + "empty", "empty"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        Engine().ExecuteStatement(
            "update t3 set f7=?, f7src=?, f7dest=?, f8=?, f8src=?, f8dest=? where id=12",
            {item.storage_type == 0 ? db::TValue(std::string()) : db::TValue::Null(), item.src,
             item.dest, db::TValue::Null(), item.src, item.dest});
        image_.StorageType = file_.StorageType = item.storage_type;
        image_.StorageFolder = file_.StorageFolder = item.folder;
        // Removing the image target lets a later absence prove it was left untouched. The file
        // target starts as "stale" so that a size of 0 proves it was replaced.
        fs::remove(image_target);
        WriteFile(file_target, "stale");

        auto image_row = ImageRow();
        auto file_row = FileRow();
        EXPECT_FALSE(OpenStoredImage(image_, *image_row));
        EXPECT_FALSE(OpenStoredFile(file_, *file_row));
        EXPECT_FALSE(CopyStoredImage(image_target, image_, *image_row));
        EXPECT_FALSE(fs::exists(image_target));
        CopyStoredFile(file_target, file_, *file_row);  // always leaves a (here empty) target
        EXPECT_TRUE(fs::exists(file_target));
        EXPECT_EQ(fs::file_size(file_target), 0u);
        EXPECT_FALSE(WriteStoredThumbnail(image_target, image_, *image_row));
        EXPECT_FALSE(fs::exists(image_target));
    }
}

// The first store, with ThumbSize 100, makes a thumbnail. The second store of the same picture,
// with ThumbSize 0, must set the column to null, and then WriteStoredThumbnail reports nothing.
TEST_F(StoredContentTest, ThumbSizeZeroClearsTheThumbnail) {
    const std::string source = Scratch("a.png", EncodePng(testing::SolidImage(4, 4, 0)));
    StoreImageInRecord(source);
    ASSERT_FALSE(ImageRow()->FieldByName("f7thumb").IsNull());

    image_.ThumbSize = 0;
    StoreImageInRecord(source);
    auto row = ImageRow();
    EXPECT_TRUE(row->FieldByName("f7thumb").IsNull());
    EXPECT_FALSE(WriteStoredThumbnail(folder_ + "t.png", image_, *row));
    EXPECT_FALSE(fs::exists(folder_ + "t.png"));
}

TEST_F(StoredContentTest, UnreadablePictureIsStoredButKeepsTheOldThumbnail) {
    StoreImageInRecord(Scratch("good.png", EncodePng(testing::SolidImage(8, 8, 0xFF0000))));
    const std::string old_thumb = ImageRow()->FieldByName("f7thumb").AsBytes();

    // The bytes start like a PNG but cannot be decoded: the picture is still stored as given, and
    // StoreThumbnail leaves the earlier thumbnail in place.
    const std::string junk = "\x89PNG\r\n\x1A\n but then nothing a decoder can use";
    StoreImageInRecord(Scratch("bad.png", junk));
    auto row = ImageRow();
    EXPECT_EQ(row->FieldByName("f7").AsBytes(), junk);
    EXPECT_EQ(row->FieldByName("f7thumb").AsBytes(), old_thumb);
}

// Two stores of the same source in a new nested folder give "photo.png" and then "1-photo.png". A
// direct call then picks "2-photo.png", the smallest free n.
TEST_F(StoredContentTest, FolderCopiesGetUniqueNames) {
    image_.StorageType = file_.StorageType = forms::kStorageInFolder;
    image_.StorageFolder = folder_ + "nested/store/";  // created with its parents
    const std::string source = Scratch("photo.png", EncodePng(testing::SolidImage(2, 2, 0)));

    StoreImageInRecord(source);
    EXPECT_EQ(ImageRow()->FieldByName("f7dest").AsString(), "photo.png");
    StoreImageInRecord(source);
    EXPECT_EQ(ImageRow()->FieldByName("f7dest").AsString(), "1-photo.png");
    EXPECT_TRUE(fs::exists(image_.StorageFolder + "photo.png"));
    EXPECT_TRUE(fs::exists(image_.StorageFolder + "1-photo.png"));
    EXPECT_EQ(CopyToFolderUnique(source, image_.StorageFolder),
              image_.StorageFolder + "2-photo.png");
}

// StorageFolder is left as constructed. Type 1 then copies nothing: only "src" and the display
// name are set, and reading gives no content and an empty path.
TEST_F(StoredContentTest, FolderTypeWithoutFolderStoresOnlyTheNames) {
    image_.StorageType = file_.StorageType = forms::kStorageInFolder;
    const std::string source = Scratch("doc.txt", "text");
    StoreFileInRecord(source);
    auto row = FileRow();
    EXPECT_EQ(row->FieldByName("f8src").AsString(), source);
    EXPECT_EQ(row->FieldByName("f8d").AsString(), "doc");
    EXPECT_TRUE(row->FieldByName("f8dest").IsNull());
    EXPECT_TRUE(row->FieldByName("f8").IsNull());
    EXPECT_FALSE(OpenStoredFile(file_, *row));
    EXPECT_EQ(StoredFilePath(file_, *row), "");
}

// The missing source throws while the row is still in edit mode, before any post or commit.
TEST_F(StoredContentTest, MissingSourceIsAnError) {
    auto query = ImageRow();
    query->Edit();
    EXPECT_THROW(StoreImage(folder_ + "nope.png", image_, *query), support::EFileError);
}

// "a.b.png" shows that only the last "." starts the extension, "D:photo.jpg" that a drive ":" ends
// the directory part, and "dir.d/noext" that a "." in a directory is not an extension.
TEST(StoredNames, FileNameDisplayNameAndExtension) {
    const struct {
        const char* path;
        const char* file_name;
        const char* display_name;
        const char* extension;
    } cases[] = {
        {"C:\\tmp\\a.b.png", "a.b.png", "a.b", ".png"},
        {"C:\\tmp\\readme", "readme", "readme", ""},
        {"/srv/cache/x/report.pdf", "report.pdf", "report", ".pdf"},
        {"D:photo.jpg", "photo.jpg", "photo", ".jpg"},
        {"dir.d/noext", "noext", "noext", ""},
        {"", "", "", ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.path);
        EXPECT_EQ(PathFileName(item.path), item.file_name);
        EXPECT_EQ(DisplayName(item.path), item.display_name);
        EXPECT_EQ(FileExtension(item.path), item.extension);
    }
}

}  // namespace
}  // namespace files
