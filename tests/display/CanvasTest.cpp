// Raster canvas: line end points, clipping of far-off coordinates, wide pens, flood
// fill bounds, and a PNG that decodes back to the same pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/Canvas.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::CaseName;

using PixelSet = std::set<std::pair<int, int>>;

// Gathers every pixel whose colour is not clWhite, scanning all rows and columns, so an untouched
// canvas gives an empty set and the set holds exactly what drawing changed. Only operator== on
// TColor is relied on, hence the negated comparison.
PixelSet paintedPixels(const TCanvas& canvas) {
    PixelSet painted;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (!(canvas.Pixel(x, y) == clWhite))
                painted.insert({x, y});
        }
    }
    return painted;
}

// Both corners are inclusive, so {2, 5, 7, 5} stands for the six pixels of row 5 from column 2 to
// column 7.
struct Rect {
    int x0, y0, x1, y1;  // inclusive
};

// Expands each rectangle into its pixels; overlapping rectangles merge in the set, and an empty
// list gives an empty set, which means nothing may be painted.
PixelSet pixelsOf(const std::vector<Rect>& rects) {
    PixelSet pixels;
    for (const Rect& r : rects) {
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) pixels.insert({x, y});
        }
    }
    return pixels;
}

TEST(Canvas, StartsWhiteReadsWhiteOutsideAndResizesWhiteKeepingThePen) {
    TCanvas canvas(7, 5);
    EXPECT_EQ(canvas.Width(), 7);
    EXPECT_EQ(canvas.Height(), 5);
    // Rgb holds three bytes per pixel: 7 x 5 pixels give 105 bytes.
    EXPECT_EQ(canvas.Rgb().size(), 7u * 5u * 3u);
    EXPECT_TRUE(paintedPixels(canvas).empty());
    EXPECT_EQ(canvas.PenWidth, 1);
    EXPECT_EQ(canvas.PenColor, clBlack);
    EXPECT_EQ(canvas.BrushColor, clWhite);

    // Writes left of column 0, at column 7 (one past the last), and at the extreme int values must
    // all be dropped rather than land elsewhere in the buffer.
    canvas.SetPixel(-1, 0, clRed);
    canvas.SetPixel(7, 4, clRed);
    canvas.SetPixel(INT_MIN, INT_MAX, clRed);
    EXPECT_TRUE(paintedPixels(canvas).empty());
    canvas.SetPixel(6, 4, clRed);
    EXPECT_EQ(canvas.Pixel(6, 4), clRed);
    EXPECT_EQ(canvas.Pixel(7, 4), clWhite);

    // The pen is changed before Resize so the checks below show that Resize repaints every pixel
    // white yet leaves PenWidth and PenColor as they were.
    canvas.PenWidth = 3;
    canvas.PenColor = clMaroon;
    canvas.Resize(12, 9);
    EXPECT_EQ(canvas.Rgb().size(), 12u * 9u * 3u);
    EXPECT_TRUE(paintedPixels(canvas).empty());
    EXPECT_EQ(canvas.PenWidth, 3);
    EXPECT_EQ(canvas.PenColor, clMaroon);
}

// One line on a 20 x 10 canvas and exactly the pixels it must paint.
struct LineCase {
    const char* name;
    int penWidth;
    int x0, y0, x1, y1;
    // The union of these rectangles must equal the painted set exactly, so any extra or missing
    // pixel fails the case.
    std::vector<Rect> expected;
};
// GoogleTest prints a parameter through this overload, so a failing case shows its name instead of
// raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasLine : public ::testing::TestWithParam<LineCase> {};

// A fresh canvas per case means every painted pixel comes from this one MoveTo and LineTo.
TEST_P(CanvasLine, PaintsExactlyTheExpectedPixels) {
    const LineCase& c = GetParam();
    TCanvas canvas(20, 10);
    canvas.PenWidth = c.penWidth;
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
    EXPECT_EQ(paintedPixels(canvas), pixelsOf(c.expected));
}

// One single-pixel rectangle at (i, i) for each i from from to to inclusive; diagonal(1, 4) gives
// the four pixels of the line (1,1) to (5,5), whose end point is left out.
std::vector<Rect> diagonal(int from, int to) {
    std::vector<Rect> r;
    for (int i = from; i <= to; ++i) r.push_back({i, i, i, i});
    return r;
}

// Worked cases: "Shallow" has slope 1/3, so columns 0 and 1 stay on row 0, columns 2 to 4 round to
// row 1 and column 5 to row 2. "Width3" paints x-1..x+1 and y-1..y+1 around each point, so x from
// 5 to 9 on row 5 fills columns 4 to 10 and rows 4 to 6; "Width2" covers x-1..x, giving columns 4
// to 9 and rows 4 to 5. At x = -2 a width-3 square reaches only column -1, so nothing shows.
const LineCase kLineCases[] = {
    // The end point is never painted.
    {"Rightward", 1, 2, 5, 8, 5, {{2, 5, 7, 5}}},
    {"Leftward", 1, 8, 5, 2, 5, {{3, 5, 8, 5}}},
    {"Downward", 1, 4, 1, 4, 6, {{4, 1, 4, 5}}},
    {"Diagonal", 1, 1, 1, 5, 5, diagonal(1, 4)},
    {"Shallow", 1, 0, 0, 6, 2, {{0, 0, 1, 0}, {2, 1, 4, 1}, {5, 2, 5, 2}}},
    {"ZeroLength", 1, 3, 3, 3, 3, {}},
    // Clipping: far-off and extreme coordinates.
    {"FarAbove", 1, -1000, -50, 1000, -50, {}},
    {"PassesOutsideTheCorner", 1, -10, 5, 5, -10, {}},
    {"RowAcrossTheIntRange", 1, INT_MIN, 3, INT_MAX, 3, {{0, 3, 19, 3}}},
    {"ColumnAcrossTheIntRange", 1, 7, INT_MAX, 7, INT_MIN, {{7, 0, 7, 9}}},
    {"DiagonalToIntMax", 1, 0, 0, INT_MAX, INT_MAX, diagonal(0, 9)},
    {"DiagonalFromIntMin", 1, INT_MIN, INT_MIN, 5, 5, diagonal(0, 4)},
    {"InsideStartToFarCorner", 1, 0, 0, 2000000000, -2000000000, {{0, 0, 0, 0}}},
    {"EndOnTheRightEdgeOutside", 1, 15, 2, 20, 2, {{15, 2, 19, 2}}},
    // Wide pens: a square of PenWidth pixels, PenWidth/2 up and left of each point.
    {"Width2", 2, 5, 5, 10, 5, {{4, 4, 9, 5}}},
    {"Width3", 3, 5, 5, 10, 5, {{4, 4, 10, 6}}},
    {"Width0DrawsAs1", 0, 5, 5, 10, 5, {{5, 5, 9, 5}}},
    {"Width3ReachesInFromOutsideTheLeftEdge", 3, -1, 2, -1, 8, {{0, 1, 0, 8}}},
    {"Width2OnTheColumnPastTheRightEdge", 2, 20, 0, 20, 10, {{19, 0, 19, 9}}},
    {"Width3FarOutsideBeyondItsReach", 3, -2, INT_MIN, -2, INT_MAX, {}},
};

INSTANTIATE_TEST_SUITE_P(Lines, CanvasLine, ::testing::ValuesIn(kLineCases), CaseName{});

// Oblique lines to far-off points: clipped before rasterizing, they still paint one
// pixel per column of the visible span, each within a pixel of the true line.
TEST(Canvas, ObliqueLinesToFarPointsStayOnTheTrueLine) {
    struct Far {
        int x0, y0, x1, y1;
    };
    const Far cases[] = {
        {0, 2, INT_MAX, INT_MAX / 3},
        {-6, 0, 12, 6},
        {INT_MIN, INT_MIN / 4 + 4, INT_MAX, INT_MAX / 4 + 4},
        {5, 9, INT_MIN, INT_MIN / 2},
    };
    for (const Far& f : cases) {
        SCOPED_TRACE(::testing::Message() << f.x0 << "," << f.y0 << " -> " << f.x1 << "," << f.y1);
        TCanvas canvas(40, 30);
        canvas.MoveTo(f.x0, f.y0);
        canvas.LineTo(f.x1, f.y1);
        const PixelSet painted = paintedPixels(canvas);
        ASSERT_FALSE(painted.empty());
        // The differences are taken in double because INT_MAX - INT_MIN overflows int.
        const double dx = static_cast<double>(f.x1) - f.x0, dy = static_cast<double>(f.y1) - f.y0;
        std::set<int> columns;
        for (const auto& [x, y] : painted) {
            // The true line's y at column x from the two-point form; for (-6,0) to (12,6) column 3
            // gives 0 + 6 * 9/18 = 3.
            const double ideal = f.y0 + dy * ((x - static_cast<double>(f.x0)) / dx);
            EXPECT_LE(std::fabs(y - ideal), 1.0) << "pixel " << x << "," << y;
            // A failed insert means a second pixel in the same column, which a shallow line must
            // not produce.
            EXPECT_TRUE(columns.insert(x).second) << "two pixels in column " << x;
        }
        // The columns must be contiguous: a span from column 0 to 39 must hold 40 columns, so any
        // gap fails.
        EXPECT_EQ(static_cast<int>(columns.size()), *columns.rbegin() - *columns.begin() + 1);
    }
}

TEST(Canvas, PenPositionFollowsTheUnclippedEndPoint) {
    TCanvas canvas(20, 10);
    canvas.MoveTo(3, 4);
    // Drawing stops at column 19, but the pen still moves to (INT_MAX, 4), so the next line starts
    // from there.
    canvas.LineTo(INT_MAX, 4);  // off to the right, clipped
    canvas.LineTo(INT_MAX, 6);  // entirely outside
    canvas.LineTo(3, 6);        // back along row 6 from far off
    // Row 6 starts at column 4 because the last LineTo leaves out its end point (3, 6).
    EXPECT_EQ(paintedPixels(canvas), pixelsOf({{3, 4, 19, 4}, {4, 6, 19, 6}}));
}

class CanvasFill : public ::testing::Test {
  protected:
    // A red rectangle outline from (5,3) to (14,9) on a 20 x 12 canvas.
    TCanvas canvas{20, 12};
    // The last LineTo leaves out (5, 3), but the first line already painted it as its start, so
    // the outline is closed. BrushColor is set after drawing, making blue the fill colour.
    void SetUp() override {
        canvas.PenColor = clRed;
        canvas.MoveTo(5, 3);
        canvas.LineTo(14, 3);
        canvas.LineTo(14, 9);
        canvas.LineTo(5, 9);
        canvas.LineTo(5, 3);
        canvas.BrushColor = clBlue;
    }
};

TEST_F(CanvasFill, FillsInsideUpToTheBorderColour) {
    // The fill spreads from (9, 6) with the brush until it meets red, so the outline stays red and
    // everything outside stays white.
    canvas.FloodFill(9, 6, clRed);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool onBorder =
                ((y == 3 || y == 9) && x >= 5 && x <= 14) || ((x == 5 || x == 14) && y >= 3 && y <= 9);
            const bool inside = x > 5 && x < 14 && y > 3 && y < 9;
            const TColor expected = onBorder ? clRed : inside ? clBlue : clWhite;
            ASSERT_EQ(canvas.Pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(CanvasFill, FillsEverythingNotOfTheBorderColourWhenTheRegionIsOpen) {
    // With a border colour absent from the canvas the fill covers every pixel, red ones included,
    // so it stops only at the border colour and not at colours that differ from the start pixel.
    canvas.FloodFill(0, 0, clMaroon);  // no maroon: the red outline is filled over too
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) ASSERT_EQ(canvas.Pixel(x, y), clBlue) << x << "," << y;
    }
}

// Starting on a border-coloured pixel, or at any point off the canvas, leaves every byte as
// before.
TEST_F(CanvasFill, StartOnTheBorderOrOutsideChangesNothing) {
    const std::vector<std::uint8_t> before = canvas.Rgb();
    canvas.FloodFill(5, 3, clRed);
    canvas.FloodFill(-1, 6, clRed);
    canvas.FloodFill(20, 6, clRed);
    canvas.FloodFill(INT_MAX, INT_MIN, clRed);
    EXPECT_EQ(canvas.Rgb(), before);
}

// The line paints (i, 11 - i) for i from 0 to 11; its end (12, -1) is off the canvas. Neighbouring
// border pixels meet only at corners, so a fill that reached diagonal neighbours would cross from
// (5, 5) to (6, 6). Blue only where x + y < 11 shows the fill steps to the four side neighbours
// alone.
TEST_F(CanvasFill, DoesNotLeakThroughADiagonalBorder) {
    TCanvas c(12, 12);
    c.PenColor = clRed;
    c.MoveTo(0, 11);
    c.LineTo(12, -1);  // pixels (i, 11 - i): touching only at corners
    c.BrushColor = clBlue;
    c.FloodFill(0, 0, clRed);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const TColor expected = x + y < 11 ? clBlue : x + y == 11 ? clRed : clWhite;
            ASSERT_EQ(c.Pixel(x, y), expected) << x << "," << y;
        }
    }
}

// The whole canvas is one white region and the default brush is white, so every pixel the fill
// paints already has the brush colour; the fill must still end and change nothing.
TEST(Canvas, FillWithTheColourItCoversEndsAndChangesNothing) {
    TCanvas canvas(30, 20);
    canvas.FloodFill(15, 10, clBlack);  // white brush over white
    EXPECT_TRUE(paintedPixels(canvas).empty());
}

// Starting in the top-right corner, the fill has to reach all million pixels; every three bytes of
// Rgb must then read green, and i / 3 is the pixel index.
TEST(Canvas, FillsAMillionPixelsWithoutRecursion) {
    TCanvas canvas(1000, 1000);
    canvas.BrushColor = clGreen;
    canvas.FloodFill(999, 0, clRed);
    const std::vector<std::uint8_t>& rgb = canvas.Rgb();
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        ASSERT_EQ((TColor{rgb[i], rgb[i + 1], rgb[i + 2]}), clGreen) << "pixel " << i / 3;
    }
}

// --- PNG ---------------------------------------------------------------------------

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Reads four bytes big-endian, as PNG stores lengths and CRCs; at() throws on a short buffer
    // instead of reading past its end.
    return (std::uint32_t{b.at(at)} << 24) | (std::uint32_t{b.at(at + 1)} << 16) |
           (std::uint32_t{b.at(at + 2)} << 8) | std::uint32_t{b.at(at + 3)};
}

// Bitwise CRC-32, independent of the table the encoder uses.
std::uint32_t referenceCrc(const std::uint8_t* p, std::size_t n) {
    // The standard CRC-32 used by PNG: start from all ones, use the reflected polynomial
    // 0xEDB88320 and invert the result.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

struct DecodedPng {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// Reads back what the encoder writes: the signature, every chunk with its CRC (IHDR
// first, IEND last, 8-bit RGB without interlace), then the pixels as libpng's reader
// decodes them into 8-bit RGB.
DecodedPng decodePng(const std::vector<std::uint8_t>& png) {
    DecodedPng out;
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(png.size() >= 8 && std::equal(signature.begin(), signature.end(), png.begin()));
    std::vector<std::string> order;
    std::size_t pos = 8;
    // Each chunk takes 12 + len bytes: length, type, data and CRC, four bytes each apart from the
    // data; the loop runs while at least a chunk header and CRC still fit.
    while (pos + 12 <= png.size()) {
        const std::uint32_t len = be32(png, pos);
        const std::string type(png.begin() + pos + 4, png.begin() + pos + 8);
        order.push_back(type);
        // The CRC covers the type and the data, which are len + 4 bytes starting right after the
        // length field.
        EXPECT_EQ(be32(png, pos + 8 + len), referenceCrc(png.data() + pos + 4, len + 4)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(len, 13u);
            // IHDR data begins at pos + 8 with width and height (four bytes each), so pos + 16
            // starts bit depth 8, colour type 2 (RGB), compression 0, filter 0 and interlace 0.
            EXPECT_EQ(std::vector<std::uint8_t>(png.begin() + pos + 16, png.begin() + pos + 21),
                      (std::vector<std::uint8_t>{8, 2, 0, 0, 0}));
        }
        pos += 12 + len;
    }
    // The walk must end exactly at the last byte: trailing bytes or a cut-off chunk leave pos
    // elsewhere.
    EXPECT_EQ(pos, png.size());
    EXPECT_FALSE(order.empty());
    if (!order.empty()) {
        EXPECT_EQ(order.front(), "IHDR");
        EXPECT_EQ(order.back(), "IEND");
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // On failure out keeps an empty rgb, so the caller's pixel comparison fails as well.
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        ADD_FAILURE() << "libpng: " << image.message;
        return out;
    }
    // The format is set after begin_read so libpng converts whatever it read into 8-bit RGB;
    // PNG_IMAGE_SIZE then gives width * height * 3 bytes.
    image.format = PNG_FORMAT_RGB;
    out.width = image.width;
    out.height = image.height;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 asks for tightly packed rows, the same layout as the canvas's Rgb buffer.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) << image.message;
    png_image_free(&image);
    return out;
}

TEST(CanvasPng, DecodesToTheSamePixelsOfALargeVariedImage) {
    // 240 x 130 RGB rows hold more than 65535 bytes, and every pixel differs from its neighbours.
    TCanvas canvas(240, 130);
    for (int y = 0; y < 130; ++y) {
        for (int x = 0; x < 240; ++x) {
            // x fits a byte (0 to 239), while y * 2 reaches 258 and wraps modulo 256 for rows 128
            // and 129.
            canvas.SetPixel(x, y,
                            TColor{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 2),
                                   static_cast<std::uint8_t>(x ^ y)});
        }
    }
    const std::vector<std::uint8_t> png = canvas.EncodePng();
    const DecodedPng decoded = decodePng(png);
    EXPECT_EQ(decoded.width, 240u);
    EXPECT_EQ(decoded.height, 130u);
    EXPECT_EQ(decoded.rgb, canvas.Rgb());
    // Every PNG ends with the same IEND chunk, whose CRC is a published constant.
    const std::vector<std::uint8_t> iend{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // Compares the last 12 bytes of the encoder's output.
    EXPECT_TRUE(std::equal(iend.begin(), iend.end(), png.end() - 12));
}

TEST(CanvasPng, SavesTheEncodedBytesAndReportsFailures) {
    TCanvas canvas(3, 2);
    canvas.SetPixel(1, 1, clMaroon);
    // The file is written to the working directory and removed before the checks, so a failed
    // expectation leaves no file behind.
    const std::string path = "canvas_test_save.png";
    ASSERT_TRUE(canvas.SavePng(path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> saved((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    in.close();
    std::remove(path.c_str());
    // The saved file must equal EncodePng byte for byte.
    EXPECT_EQ(saved, canvas.EncodePng());
    EXPECT_EQ(decodePng(saved).rgb, canvas.Rgb());

    EXPECT_FALSE(canvas.SavePng("no_such_directory/card.png"));
    // A canvas with zero width encodes to an empty vector, and SavePng then reports failure.
    const TCanvas empty(0, 5);
    EXPECT_TRUE(empty.EncodePng().empty());
    EXPECT_FALSE(empty.SavePng("canvas_test_empty.png"));
}

}  // namespace
