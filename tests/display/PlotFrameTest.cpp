// Plot frame: world-to-pixel figures of the four plots, far-off and non-finite values,
// and the outline and grid on the indicator card's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestNaming.h"
#include "display/PlotFrame.h"

namespace {

using testsupport::CaseName;

// XSpan and YSpan are derived from the limits here, and Grid is always set to 1.
PlotFrame makeFrame(int pixW, int pixH, double xMin, double xMax, double xDiv, double yMin, double yMax,
                    double yDiv) {
    PlotFrame f;
    f.PixW = pixW;
    f.PixH = pixH;
    f.Grid = 1;
    f.XMin = xMin;
    f.XMax = xMax;
    f.XDiv = xDiv;
    f.XSpan = xMax - xMin;
    f.YMin = yMin;
    f.YMax = yMax;
    f.YDiv = yDiv;
    f.YSpan = yMax - yMin;
    return f;
}

// The card maps 221 columns over 0 to 1 and 163 rows over 0 to 1.2, rows growing downward; 12
// divisions of 0.1 each on y.
const PlotFrame kCard = makeFrame(221, 163, 0, 1.0, 10, 0, 1.2, 12);
const PlotFrame kValve = makeFrame(265, 233, 0, 0.1, 10, 0, 1.5, 15);
const PlotFrame kFlow = makeFrame(265, 233, 0, 0.1, 10, -0.06, 0.14, 10);
const PlotFrame kFilm = makeFrame(449, 209, 0, 2.0, 20, 0, 0.1, 10);

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// horizontal picks XPixel; otherwise the case goes to YPixel.
struct MappingCase {
    const char* name;
    const PlotFrame* frame;
    bool horizontal;  // XPixel, else YPixel
    double value;
    std::int32_t expected;
};
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

class PlotFrameMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PlotFrameMapping, GivesTheExpectedPixel) {
    const MappingCase& c = GetParam();
    const std::int32_t got = c.horizontal ? XPixel(*c.frame, c.value) : YPixel(*c.frame, c.value);
    EXPECT_EQ(got, c.expected);
}

const MappingCase kMappingCases[] = {
    {"CardSteamChestRow", &kCard, false, 1.0, 27},
    {"CardMidStroke", &kCard, true, 0.5, 110},
    {"CardYMinIsOnePastTheLastRow", &kCard, false, 0.0, 163},
    {"CardYMaxIsRowZero", &kCard, false, 1.2, 0},
    {"CardXMinIsColumnZero", &kCard, true, 0.0, 0},
    {"CardXMaxIsOnePastTheLastColumn", &kCard, true, 1.0, 221},
    {"CardBelowTheAxisIsBelowTheImage", &kCard, false, -0.05, 169},
    {"CardTruncatesTowardZeroLeftOfTheImage", &kCard, true, -0.001, 0},
    {"CardTruncatesTowardZeroFarLeft", &kCard, true, -0.5, -110},
    {"CardFarRightIsNotLimited", &kCard, true, 2.0, 442},
    {"ValveSteamChestRow", &kValve, false, 1.0, 77},
    {"ValveMidColumn", &kValve, true, 0.05, 132},
    {"FlowZeroLineRow", &kFlow, false, 0.0, 163},
    {"FlowMidColumn", &kFlow, true, 0.05, 132},
    {"FlowBottom", &kFlow, false, -0.06, 233},
    {"FilmDividerColumn", &kFilm, true, 1.0, 224},
    {"FilmHalfTenthOfAMillimetre", &kFilm, false, 0.05, 104},
    // Beyond the int range: limited to it, never undefined.
    {"HugeXIsIntMax", &kCard, true, 1e300, INT_MAX},
    {"HugeNegativeXIsIntMin", &kCard, true, -1e300, INT_MIN},
    {"InfiniteXIsIntMax", &kCard, true, kInf, INT_MAX},
    {"HugeNegativeYIsFarBelow", &kCard, false, -1e300, INT_MAX},
    {"HugeYIsFarAbove", &kCard, false, 1e300, INT_MIN},
    {"JustPastIntMax", &kCard, true, 2147483648.0 / 221.0 * 1.0001, INT_MAX},
    {"NaNXIsFarOff", &kCard, true, kNaN, INT_MIN},
    {"NaNYIsFarOff", &kCard, false, kNaN, INT_MIN},
};

INSTANTIATE_TEST_SUITE_P(Figures, PlotFrameMapping, ::testing::ValuesIn(kMappingCases), CaseName{});

TEST(PlotFrame, DegenerateRangeMapsFarOffAndALineToItIsClippedAway) {
    PlotFrame f = kCard;
    // XSpan keeps its old value of 1.0; with XMax equal to XMin the minimum itself maps to
    // INT_MIN, as NaN does, so the line lies off the canvas.
    f.XMax = f.XMin;  // 0/0 for the range's own minimum
    EXPECT_EQ(XPixel(f, 0.0), INT_MIN);
    TCanvas canvas(221, 163);
    WorldLine(canvas, f, 0.0, 0.5, 0.0, 0.7);
    // The bytes must match a fresh canvas of the same size, so any painted pixel fails.
    EXPECT_EQ(canvas.Rgb(), TCanvas(221, 163).Rgb());
}

TEST(PlotFrame, WorldLineDrawsBetweenTheMappedPixels) {
    TCanvas canvas(221, 163);
    canvas.PenColor = clLime;
    WorldLine(canvas, kCard, 0.5, 0.0, 0.5, 1.0);  // column 110 from row 163 up to row 27
    for (int y = 0; y < 163; ++y) {
        // Row 27 is the line's end point and stays white; row 163 lies off the canvas, so rows 28
        // to 162 are lime.
        EXPECT_EQ(canvas.Pixel(110, y), y > 27 ? clLime : clWhite) << "row " << y;
    }
    EXPECT_EQ(canvas.Pixel(109, 100), clWhite);
    EXPECT_EQ(canvas.Pixel(111, 100), clWhite);
}

std::vector<int> columnsOfColour(const TCanvas& c, int row, TColor colour) {
    std::vector<int> found;
    for (int x = 0; x < c.Width(); ++x) {
        if (c.Pixel(x, row) == colour)
            found.push_back(x);
    }
    return found;
}

std::vector<int> rowsOfColour(const TCanvas& c, int column, TColor colour) {
    std::vector<int> found;
    for (int y = 0; y < c.Height(); ++y) {
        if (c.Pixel(column, y) == colour)
            found.push_back(y);
    }
    return found;
}

class CardOutlineAndGrid : public ::testing::Test {
  protected:
    // Inner grid lines truncate k * 221 / 10 for k from 1 to 9 and k * 163 / 12 for k from 1 to
    // 11, such as 22.1 giving 22 and 13.58 giving 13.
    const std::vector<int> gridColumns{22, 44, 66, 88, 110, 132, 154, 176, 198};
    const std::vector<int> gridRows{13, 27, 40, 54, 67, 81, 95, 108, 122, 135, 149};
    TCanvas canvas{221, 163};
};

TEST_F(CardOutlineAndGrid, NineVerticalAndElevenHorizontalLinesOverAOneWideOutline) {
    DrawOutlineAndGrid(canvas, kCard, clSilver);
    EXPECT_EQ(columnsOfColour(canvas, 160, clSilver), gridColumns);
    EXPECT_EQ(rowsOfColour(canvas, 5, clSilver), gridRows);

    // A 1-pixel outline shows only at the top and the left: XMax and YMin map one past
    // the image. The verticals stop short of row 0; the horizontals start on column 0.
    EXPECT_EQ(columnsOfColour(canvas, 0, clBlack).size(), 221u);
    std::vector<int> leftBlack;
    for (int y = 0; y < 163; ++y) {
        if (std::find(gridRows.begin(), gridRows.end(), y) == gridRows.end())
            leftBlack.push_back(y);
    }
    // Column 0 is black apart from the grid rows, which are silver there because the grid is drawn
    // over the outline.
    EXPECT_EQ(rowsOfColour(canvas, 0, clBlack), leftBlack);
    EXPECT_EQ(rowsOfColour(canvas, 220, clSilver), gridRows);
    EXPECT_EQ(columnsOfColour(canvas, 162, clSilver), gridColumns);
    // Column 220 is black only at row 0, where the top outline runs; XMax maps to column 221, off
    // the canvas.
    EXPECT_TRUE(rowsOfColour(canvas, 220, clBlack).size() == 1u);  // only the top row

    // After drawing, the pen is left at width 1 and in the grid colour.
    EXPECT_EQ(canvas.PenWidth, 1);
    EXPECT_EQ(canvas.PenColor, clSilver);
}

TEST_F(CardOutlineAndGrid, OutlineUsesTheCurrentPen) {
    canvas.PenWidth = 3;
    canvas.PenColor = clMaroon;
    DrawOutlineAndGrid(canvas, kCard, clSilver);
    // A 3-wide pen reaches one pixel inside on the far sides and two on the near ones.
    for (int x : {0, 1, 220}) EXPECT_EQ(canvas.Pixel(x, 80), clMaroon) << "column " << x;
    for (int y : {0, 1, 162}) EXPECT_EQ(canvas.Pixel(100, y), clMaroon) << "row " << y;
    EXPECT_EQ(canvas.Pixel(2, 80), clWhite);
    EXPECT_EQ(canvas.Pixel(219, 80), clWhite);
}

// With Grid 0 no silver is drawn and the outline uses the caller's pen, which keeps its red colour
// afterwards.
TEST_F(CardOutlineAndGrid, WithoutGridOnlyTheOutlineAndThePenStays) {
    PlotFrame f = kCard;
    f.Grid = 0;
    canvas.PenColor = clRed;
    DrawOutlineAndGrid(canvas, f, clSilver);
    EXPECT_TRUE(columnsOfColour(canvas, 160, clSilver).empty());
    EXPECT_EQ(columnsOfColour(canvas, 0, clRed).size(), 221u);
    EXPECT_EQ(rowsOfColour(canvas, 0, clRed).size(), 163u);
    EXPECT_EQ(canvas.PenColor, clRed);
}

}  // namespace
