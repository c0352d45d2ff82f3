/*
 * Checks FitPictureSize on wide, tall, fitting and extreme shapes. It then drives MakeThumbnail
 * through an in-memory record whose columns follow field 7's names, with nothing stored, then
 * unreadable bytes, then a JPEG.
 */
#include "files/edit_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "db/query.h"
#include "files/image_codec.h"
#include "files/test_images.h"
#include "forms/components.h"
#include "support/file_utils.h"

namespace files {
namespace {

namespace fs = std::filesystem;

TEST(EditPicture, FitsLargePicturesAndKeepsSmallOnes) {
    const struct {
        int width, height, size;
        TPictureSize expected;
    } cases[] = {
        {400, 200, 100, {100, 50}},  // wide
        {200, 400, 100, {50, 100}},  // tall
        {50, 30, 100, {50, 30}},     // fits: its own size
        {300, 120, 100, {100, 40}},  // 100 / 2.5
        {1000, 1, 10, {10, 1}},      // never a side of 0
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::to_string(item.width) + "x" + std::to_string(item.height));
        EXPECT_EQ(FitPictureSize(item.width, item.height, item.size), item.expected);
    }
}

TEST(EditPicture, WritesTheStoredPictureFittedAsPng) {
    // The process id keeps this folder apart from other runs of the test at the same time.
    const fs::path folder =
        fs::temp_directory_path() / ("edit_picture_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string target = (folder / "3-12-7.png").string();
    forms::TovDBImage field;
    field.Id = 7;
    db::TQuery record;
    // Field Id 7 is paired with columns named f7, f7src and f7dest. Append leaves them null, which
    // is the "nothing stored" case below.
    record.AddField("f7", db::TFieldType::Blob);
    record.AddField("f7src", db::TFieldType::String);
    record.AddField("f7dest", db::TFieldType::String);
    record.Append();

    EXPECT_FALSE(MakeThumbnail(target, 100, field, record));  // nothing stored
    record.FieldByName("f7").SetBytes("not a picture");
    EXPECT_FALSE(MakeThumbnail(target, 100, field, record));
    // Neither refused call may leave a file behind.
    EXPECT_FALSE(fs::exists(target));

    record.FieldByName("f7").SetBytes(testing::JpegOf(testing::SolidImage(400, 200, 0x808080)));
    ASSERT_TRUE(MakeThumbnail(target, 100, field, record));
    const std::optional<TImage> picture = DecodeImage(support::ReadFileBytes(target));
    ASSERT_TRUE(picture);
    EXPECT_EQ(SniffImageFormat(support::ReadFileBytes(target)), TImageFormat::Png);
    // 400x200 fitted into 100 is 100x50, and the JPEG input comes back as PNG.
    EXPECT_EQ(picture->Width, 100);
    EXPECT_EQ(picture->Height, 50);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace files
