/*
 * Tests the shape geometry by exact rectangles and corner points. Drawing is tested by writing
 * real PNG files into a per-process temporary folder, decoding them and checking single pixels for
 * pen, brush and transparency.
 */
#include "pages/shapes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "files/image_codec.h"
#include "support/file_utils.h"

namespace pages {
namespace {

using forms::TShapeKind;

// Components cannot be copied, so the shape comes on the heap.
std::unique_ptr<forms::TovShape> NewShape(TShapeKind kind, int width, int height, int pen_width) {
    auto shape = std::make_unique<forms::TovShape>();
    shape->Shape = kind;
    shape->Width = width;
    shape->Height = height;
    shape->Pen.Width = pen_width;
    return shape;
}

// Each row gives a kind, width, height and pen width with the rectangle ShapeRect must return. The
// square kinds share one size to show they are all centred alike along the longer side.
TEST(ShapeRect, InsetsByThePenAndSquaresTheSquareKinds) {
    struct TCase {
        TShapeKind Kind;
        int Width, Height, Pen;
        TRect Expected;
    };
    const TCase cases[] = {
        {TShapeKind::Rectangle, 20, 10, 3, {1, 1, 19, 9}},
        {TShapeKind::Rectangle, 20, 10, 1, {0, 0, 20, 10}},
        {TShapeKind::Ellipse, 20, 10, 4, {2, 2, 19, 9}},
        {TShapeKind::Square, 20, 10, 3, {6, 1, 14, 9}},  // side 8, centred across
        {TShapeKind::Circle, 10, 30, 1, {0, 10, 10, 20}},
        {TShapeKind::RoundSquare, 10, 30, 1, {0, 10, 10, 20}},
        {TShapeKind::SquaredDiamond, 10, 30, 1, {0, 10, 10, 20}},
        {TShapeKind::RoundRect, 10, 30, 1, {0, 0, 10, 30}},
        {TShapeKind::Rectangle, 0, 0, 1, {0, 0, 1, 1}},  // an empty rectangle grows by one
    };
    for (const TCase& item : cases) {
        // The trace key kind*1000+width tells failing rows apart.
        SCOPED_TRACE(static_cast<int>(item.Kind) * 1000 + item.Width);
        EXPECT_EQ(ShapeRect(*NewShape(item.Kind, item.Width, item.Height, item.Pen)),
                  item.Expected);
    }
}

TEST(ShapePolygon, GivesTheCornersOfDiamondsAndTriangles) {
    EXPECT_EQ(ShapePolygon(*NewShape(TShapeKind::Diamond, 20, 10, 1)),
              (std::vector<TPoint>{{0, 5}, {10, 0}, {19, 5}, {10, 9}}));
    EXPECT_EQ(ShapePolygon(*NewShape(TShapeKind::SquaredDiamond, 20, 10, 1)),
              (std::vector<TPoint>{{5, 5}, {10, 0}, {14, 5}, {10, 9}}));
    // With pen 3, half the pen is 1, so the 21x11 triangle has its apex at (10,1) and its base
    // corners at x 19 and 1, both at y 9.
    EXPECT_EQ(ShapePolygon(*NewShape(TShapeKind::Triangle, 21, 11, 3)),
              (std::vector<TPoint>{{10, 1}, {19, 9}, {1, 9}}));
    EXPECT_TRUE(ShapePolygon(*NewShape(TShapeKind::Ellipse, 21, 11, 3)).empty());
}

class ShapeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes running at the same time apart.
        folder_ = std::filesystem::temp_directory_path() / ("shapes_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Each call overwrites the same shape.png. On a failed decode the test goes on with an empty
    // image, so the EXPECTs here report the cause.
    files::TImage Drawn(const forms::TovShape& shape) {
        const std::string path = (folder_ / "shape.png").string();
        EXPECT_TRUE(ShapeToFile(shape, path));
        const auto image = files::DecodeImage(support::ReadFileBytes(path));
        EXPECT_TRUE(image.has_value());
        return image.value_or(files::TImage{});
    }

    std::filesystem::path folder_;
};

TEST_F(ShapeFileTest, DrawsOutlineAndFillOnATransparentPicture) {
    auto owned = NewShape(TShapeKind::Rectangle, 20, 10, 3);
    forms::TovShape& shape = *owned;
    shape.Pen.Color = 0x0000FF;    // red
    shape.Brush.Color = 0x00FF00;  // lime
    const files::TImage image = Drawn(shape);
    ASSERT_EQ(image.Width, 20);
    ASSERT_EQ(image.Height, 10);
    // The 3-pixel pen is centred on paths at x 1.5 and 18.5, so it covers pixels 0 to 2 and 17 to
    // 19, leaving 3 to 16 to the brush.
    EXPECT_EQ(image.PixelAt(0, 0), 0xFF0000FFu);  // the 3-pixel pen reaches the corner
    EXPECT_EQ(image.PixelAt(19, 9), 0xFF0000FFu);
    EXPECT_EQ(image.PixelAt(2, 5), 0xFF0000FFu);
    EXPECT_EQ(image.PixelAt(3, 5), 0x00FF00FFu);  // inside: the brush
    EXPECT_EQ(image.PixelAt(16, 5), 0x00FF00FFu);

    // The same shape is redrawn as a 20x20 circle, keeping its pen and colours.
    shape.Shape = TShapeKind::Circle;  // corners outside the circle stay transparent
    shape.Width = 20;
    shape.Height = 20;
    const files::TImage circle = Drawn(shape);
    EXPECT_EQ(circle.PixelAt(0, 0) & 0xFF, 0u);
    EXPECT_EQ(circle.PixelAt(10, 10), 0x00FF00FFu);
}

TEST_F(ShapeFileTest, ClearPenDrawsOnlyTheBrushAndUnknownKindsNothing) {
    auto owned = NewShape(TShapeKind::Rectangle, 8, 8, 1);
    forms::TovShape& shape = *owned;
    shape.Pen.Style = forms::TPenStyle::Clear;
    shape.Brush.Color = 0xFFFFFF;
    // With a clear pen, the brush-coloured 1-pixel stroke still covers the corner pixel.
    EXPECT_EQ(Drawn(shape).PixelAt(0, 0), 0xFFFFFFFFu);
    // An unknown kind still produces a file; only the drawing is empty.
    shape.Shape = static_cast<TShapeKind>(42);
    EXPECT_EQ(Drawn(shape).PixelAt(4, 4) & 0xFF, 0u);
    shape.Width = 0;
    // A zero width fails before any file is written.
    EXPECT_FALSE(ShapeToFile(shape, (folder_ / "empty.png").string()));
}

}  // namespace
}  // namespace pages
