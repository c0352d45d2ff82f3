/*
 * Tests TRequestBody, which keeps field parts in memory and writes file parts to spool files in a
 * folder it makes on first use. It checks a per-file limit, the first constructor argument, and a
 * whole-body limit, the second. Its state moves from Reading to TooLarge or Failed, and MoveInto
 * hands the fields and spooled files to a TRequest. Each test gets its own temporary base folder,
 * which is removed with its contents afterwards.
 */
#include "host/request.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {
namespace {

namespace fs = std::filesystem;

// Returns the whole file as raw bytes, so a spool file's content can be compared exactly.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class RequestBodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the
        // folder, so it needs the string's writable buffer.
        std::string pattern = (fs::temp_directory_path() / "ovbody-XXXXXX").string();
        base_ = mkdtemp(pattern.data());
        folder_ = base_ + "/spool/";  // made on first use
    }
    void TearDown() override { fs::remove_all(base_); }
    // True both before the body has created the spool folder and after it has removed its files.
    bool FolderEmpty() const { return !fs::exists(folder_) || fs::is_empty(folder_); }

    std::string base_;
    std::string folder_;
};

TEST_F(RequestBodyTest, FieldsStayInMemoryAndFilesGoToSpoolFilesThatEndWithTheBody) {
    TRequest request;
    {
        TRequestBody body(10, 100, folder_);
        EXPECT_TRUE(body.StartPart("note", "", ""));
        EXPECT_TRUE(body.Append("a b"));
        EXPECT_TRUE(body.Append("c"));
        EXPECT_TRUE(body.StartPart("file", "C:\\docs\\a.txt", "text/plain"));
        EXPECT_TRUE(body.Append("12345"));
        EXPECT_TRUE(body.Append("67890"));                                     // exactly the limit
        EXPECT_TRUE(body.StartPart("empty", "", "application/octet-stream"));  // no file chosen
        // A part with no file name keeps nothing: it becomes neither a field nor a file.
        EXPECT_TRUE(body.Append("ignored"));
        EXPECT_TRUE(body.Finish());
        EXPECT_EQ(body.State(), TRequestBody::TState::Reading);
        body.MoveInto(request);

        // Both Append calls of one field join into a single value.
        EXPECT_EQ(request.ContentFields, (TFields{{"note", "a bc"}}));
        ASSERT_EQ(request.Files.size(), 1u);
        const TUploadedFile& file = request.Files[0];
        EXPECT_EQ(file.FieldName, "file");
        EXPECT_EQ(file.FileName, "C:\\docs\\a.txt");
        EXPECT_EQ(file.Size, 10u);
        EXPECT_TRUE(file.SpoolPath.starts_with(folder_ + ".upload-"));
        EXPECT_EQ(ReadAll(file.SpoolPath), "1234567890");
    }
    // The spool file is gone once the body is destroyed, although the request still holds its
    // path.
    EXPECT_FALSE(fs::exists(request.Files[0].SpoolPath));
    EXPECT_TRUE(FolderEmpty());
}

TEST_F(RequestBodyTest, AFileOverTheLimitIsDroppedAtOnceAndTheRestDiscarded) {
    TRequestBody body(4, 100, folder_);
    EXPECT_TRUE(body.StartPart("first", "a.bin", "application/octet-stream"));
    EXPECT_TRUE(body.Append("1234"));
    EXPECT_TRUE(body.StartPart("second", "b.bin", "application/octet-stream"));
    EXPECT_TRUE(body.Append("123"));
    // This part now holds 3 + 2 = 5 bytes, over the 4-byte file limit, so the part is dropped
    // while Append still returns true.
    EXPECT_TRUE(body.Append("45"));  // one byte too many
    EXPECT_EQ(body.State(), TRequestBody::TState::TooLarge);
    // Read on to the end of the body (so the answer reaches the browser), keeping nothing.
    EXPECT_TRUE(body.Append("6789"));
    EXPECT_TRUE(body.StartPart("third", "c.bin", "application/octet-stream"));
    EXPECT_TRUE(body.Append("1"));
    EXPECT_TRUE(body.Finish());
    EXPECT_EQ(body.State(), TRequestBody::TState::TooLarge);
    ASSERT_TRUE(fs::exists(folder_));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
        << "only the first file, which fitted";
}

TEST_F(RequestBodyTest, ABodyOverItsLimitStopsTheReading) {
    TRequestBody plain(4, 8, folder_);
    EXPECT_TRUE(plain.Append("12345678"));
    EXPECT_EQ(plain.PlainBody(), "12345678");
    EXPECT_FALSE(plain.Append("9"));
    EXPECT_EQ(plain.State(), TRequestBody::TState::TooLarge);

    TRequestBody fields(4, 8, folder_);
    EXPECT_TRUE(fields.StartPart("a", "", ""));
    // Nine bytes exceed the 8-byte body limit, so Append returns false and the caller stops
    // reading.
    EXPECT_FALSE(fields.Append("123456789"));
    EXPECT_EQ(fields.State(), TRequestBody::TState::TooLarge);
}

TEST_F(RequestBodyTest, ASpoolFolderThatCannotBeMadeFailsTheRequest) {
    const std::string blocker = base_ + "/file";
    // A regular file where the spool folder's parent should be makes creating the folder fail.
    std::ofstream(blocker) << "x";
    TRequestBody body(4, 8, blocker + "/spool/");
    EXPECT_FALSE(body.StartPart("file", "a.bin", "application/octet-stream"));
    EXPECT_EQ(body.State(), TRequestBody::TState::Failed);
    EXPECT_FALSE(body.Error().empty());
    EXPECT_FALSE(body.Append("1"));
}

}  // namespace
}  // namespace host
