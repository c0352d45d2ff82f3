/*
 * Checks how picture controls become img tags that point into the session's cache folder, and
 * which image files are written there. PictureTest renders one control at a time through
 * RenderControl on a TPageFixture, then reads cached files back with DecodeImage so a test can
 * assert their sizes. PngOf supplies real PNG bytes, and ImageField sets up an image field whose
 * picture lives in the open record, so static images, shapes, record-held pictures and file fields
 * all go through the same page.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "files/image_codec.h"
#include "pages/control_test_support.h"
#include "pages/controls.h"
#include "support/file_utils.h"

namespace pages {
namespace {

using namespace forms;
using db::TFieldType;
using testing::Add;
using testing::TPageFixture;

// Returns PNG bytes of an opaque white picture; RGBA takes four bytes a pixel, so 30 by 20 fills
// 2400 bytes with 0xFF before encoding.
std::string PngOf(int width, int height) {
    files::TImage image;
    image.Width = width;
    image.Height = height;
    image.Rgba.assign(static_cast<size_t>(width) * height * 4, 0xFF);
    return files::EncodePng(image);
}

class PictureTest : public ::testing::Test {
protected:
    std::string Render(const TovComponent& component) {
        return RenderControl(page_.Context, component);
    }
    std::filesystem::path CacheFile(const std::string& name) const {
        return std::filesystem::path(page_.CachePath()) / name;
    }
    // When decoding gives no image, the optional is empty and a default TImage comes back, so a
    // size check fails as a plain mismatch.
    files::TImage Picture(const std::string& name) const {
        return files::DecodeImage(support::ReadFileBytes(CacheFile(name).string()))
            .value_or(files::TImage{});
    }
    // An image field whose picture is stored in the record.
    TovDBImage& ImageField(int width, int height, std::string stored) {
        auto& field = Add<TovDBImage>(*page_.Form, 7, 10, 20, width, height);
        page_.SetRecord({{"f7", TFieldType::Blob, db::TValue::Null()},
                         {"f7src", TFieldType::String, db::TValue::Null()},
                         {"f7dest", TFieldType::String, db::TValue::Null()}});
        // An empty string leaves f7 null, which is how a field without a picture is set up.
        if (!stored.empty())
            page_.Page.Record->FieldByName("f7").SetBytes(std::move(stored));
        return field;
    }

    db::TDBEngine engine_;
    // Members are built in declaration order, so engine_ exists before page_ takes a reference to
    // it.
    TPageFixture page_{engine_};
};

TEST_F(PictureTest, StaticPicturesAndShapesAreNumberedFilesInTheCache) {
    auto& image = Add<TovImage>(*page_.Form, 1, 1, 2, 30, 20);
    image.Picture = PngOf(30, 20);
    auto& broken = Add<TovImage>(*page_.Form, 2, 1, 2, 30, 20);
    broken.Picture = "not a picture";
    auto& shape = Add<TovShape>(*page_.Form, 3, 1, 2, 20, 10);
    const std::string position =
        "position: absolute; left: 1px; top: 2px; width: 30px; height: 20px; ";
    // The link names the session's cache folder, never the session's secret id.
    EXPECT_EQ(Render(image), "<img style=\"" + position + "\" src=\"/cache/c0ffee/3-0.png\">");
    // The undecodable picture still takes number 1, so the shape after it is 3-2: the number
    // advances for every picture control written, not only for files saved.
    EXPECT_EQ(Render(broken), "<img style=\"" + position + "\" src=\"/cache/c0ffee/3-1.png\">");
    EXPECT_EQ(Render(shape),
              "<img style=\"position: absolute; left: 1px; top: 2px; width: 20px; height: 10px; "
              "\" src=\"/cache/c0ffee/3-2.png\">");
    EXPECT_EQ(page_.Page.ImageCount, 3);
    EXPECT_EQ(Picture("3-0.png").Width, 30);
    EXPECT_FALSE(std::filesystem::exists(CacheFile("3-1.png")));
    EXPECT_EQ(Picture("3-2.png").Height, 10);
}

TEST_F(PictureTest, ImageFieldShowsItsThumbnailAndCommandMenu) {
    const TovDBImage& field = ImageField(40, 30, PngOf(100, 50));
    EXPECT_EQ(
        Render(field),
        "<img style=\"cursor: pointer; position: absolute; left: 10px; top: 20px; width: 40px; "
        "height: 30px; \" src=\"/cache/c0ffee/3-12-7.png\" onclick=\"show_menu(7)\">"
        "<div class=cmd id=f7 style=\"position: absolute; left: 10px; top: 20px; width=25px; "
        "height=75px; visibility: hidden; z-index: 10000; \">"
        "<a href=\"?fm=3&pg=2&rec=12&imgupfm=7\"><img width=25px height=25px "
        "src=\"img/open.png\"></a><br>"
        "<a href=\"?fm=3&pg=2&rec=12&imgvw=7\"><img width=25px height=25px "
        "src=\"img/eyes.png\"></a><br>"
        "<a href=\"?fm=3&pg=2&rec=12&imgclr=7\"><img width=25px height=25px "
        "src=\"img/delete.png\"></a></div>");
    // Fitting 100 by 50 into the 40-pixel width scales by 40/100 = 0.4, giving a height of 50 ×
    // 0.4 = 20, which also fits the 30-pixel box.
    const files::TImage thumbnail = Picture("3-12-7.png");
    EXPECT_EQ(thumbnail.Width, 40);
    EXPECT_EQ(thumbnail.Height, 20);
}

TEST_F(PictureTest, SmallPictureKeepsItsSize) {
    // The box is 10 pixels high, below the picture's 20, yet the result stays 30 by 20: a picture
    // no wider than the 40-pixel box is written unscaled.
    const TovDBImage& field = ImageField(40, 10, PngOf(30, 20));
    Render(field);
    const files::TImage picture = Picture("3-12-7.png");
    EXPECT_EQ(picture.Width, 30);
    EXPECT_EQ(picture.Height, 20);
}

TEST_F(PictureTest, ImageFieldOfAChildRowWithoutChangesOrPicture) {
    // A table and row in the session make this a child-row field, so its links gain tbl=5 and
    // row=40.
    page_.Session.TableId = 5;
    page_.Session.Row = 40;
    // With the parent not editable, the upload and clear commands drop out and only the view link
    // remains.
    page_.Page.ParentEditable = false;
    const TovDBImage& field = ImageField(40, 30, "");
    EXPECT_EQ(Render(field),
              "<img style=\"cursor: pointer; position: absolute; left: 10px; top: 20px; "
              "width: 40px; height: 30px; \" src=\"\" onclick=\"show_menu(7)\">"
              "<div class=cmd id=f7 style=\"position: absolute; left: 10px; top: 20px; "
              "width=25px; height=75px; visibility: hidden; z-index: 10000; \">"
              "<a href=\"?fm=3&pg=2&rec=12&tbl=5&row=40&imgvw=7\"><img width=25px height=25px "
              "src=\"img/eyes.png\"></a><br></div>");
    // With no stored picture the src is empty, and no file named after row 40 appears in the
    // cache.
    EXPECT_FALSE(std::filesystem::exists(CacheFile("3-40-7.png")));
}

TEST_F(PictureTest, FileFieldShowsItsNameMenuButtonAndCommands) {
    auto& field = Add<TovFile>(*page_.Form, 10);
    page_.Page.TabFields.push_back(&field);
    // The blob sits in f10 and the name shown in the box comes from f10d, so its quote is written
    // as &quot;.
    page_.SetRecord({{"f10", TFieldType::Blob, "bytes"}, {"f10d", TFieldType::String, "a\"b"}});
    const std::string box =
        "<input class=f0 name=f10 type=text value=\"a&quot;b\" style=\"position: absolute; "
        "left: 10px; top: 20px; width: 100px; height: 21px; \" tabindex=0";
    // The button starts 2 pixels past the box's right edge at 110, giving 112, and the menu starts
    // past the 21-pixel button at 110 + 21 = 131.
    const std::string button =
        "<input type=button style=\"left: 112px; top: 20px; width: 21px; height: 21px; "
        "position: absolute; \" value=\"\" onclick=\"show_menu(10)\">"
        "<div class=cmd id=f10 style=\"position: absolute; left: 131px; top: 20px; width=25px; "
        "height=75px; visibility: hidden; z-index: 10000;\">";
    const std::string download =
        "<a href=\"?fm=3&pg=2&rec=12&fldl=10\"><img width=25px height=25px "
        "src=\"img/save.png\"></a><br>";
    EXPECT_EQ(Render(field), box + ">" + button +
                                 "<a href=\"?fm=3&pg=2&rec=12&flupfm=10\"><img width=25px "
                                 "height=25px src=\"img/open.png\"></a><br>" +
                                 download +
                                 "<a href=\"?fm=3&pg=2&rec=12&flclr=10\"><img width=25px "
                                 "height=25px src=\"img/delete.png\"></a></div>");

    // The field's edit right refused: read-only, and only the download remains.
    page_.SetRoleRights("<cright name=\"c10\" visible=\"1\" editing=\"0\"/>");
    EXPECT_EQ(Render(field), box + " readonly >" + button + download + "</div>");
}

}  // namespace
}  // namespace pages
