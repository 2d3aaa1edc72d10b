// The display form's "Clear" and the pressure, flow and film plots: frames and grids,
// what a plot of all-zero data shows, data placement, overlay, and "Clear".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestNaming.h"
#include "ui/forms/PlotModels.h"

namespace {

using testsupport::CaseName;

// Every pixel of the rectangle (inclusive) must be of the colour.
struct Probe {
    int x0, y0, x1, y1;
    TColor colour;
};

void expectProbes(const TCanvas& canvas, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        for (int y = p.y0; y <= p.y1; ++y) {
            for (int x = p.x0; x <= p.x1; ++x) {
                const TColor got = canvas.Pixel(x, y);
                ASSERT_EQ(got, p.colour) << "pixel " << x << "," << y << " is (" << int{got.r} << ","
                                         << int{got.g} << "," << int{got.b} << ")";
            }
        }
    }
}

int countColour(const TCanvas& c, int x0, int y0, int dx, int dy, TColor colour) {
    int n = 0;
    for (int x = x0, y = y0; x < c.Width() && y < c.Height(); x += dx, y += dy) n += c.Pixel(x, y) == colour;
    return n;
}

bool allWhite(const TCanvas& c) {
    return c.Rgb() == TCanvas(c.Width(), c.Height()).Rgb();
}

// --- Display form "Clear" ------------------------------------------------------------

const std::vector<TSlot> kEmptiedInOrder = {TSlot::R_Bpress, TSlot::R_Effy,   TSlot::R_Ihp,  TSlot::R_Mep,
                                            TSlot::R_MepF,   TSlot::R_MepB,   TSlot::R_StmF, TSlot::R_StmB,
                                            TSlot::R_Teff,   TSlot::R_Stcons, TSlot::LbStmV, TSlot::EdSpeed,
                                            TSlot::EdCutoff, TSlot::LbEngName};

// The maroon frame of a 3-pixel pen on 221 x 163: two pixels on the near sides, one on the far.
const std::vector<Probe> kClearedCard = {{0, 0, 1, 162, clMaroon},
                                         {220, 0, 220, 162, clMaroon},
                                         {0, 0, 220, 1, clMaroon},
                                         {0, 162, 220, 162, clMaroon},
                                         {2, 2, 219, 161, clWhite}};

TEST(ClearDisplay, EmptiesTheResultTextsInOrderAndLeavesTheOthers) {
    TDisplaySlots slots;
    for (int i = 0; i < kSlotCount; ++i) slots.SetText(static_cast<TSlot>(i), "7");
    std::vector<TSlot> changed;
    slots.OnTextChanged = [&](TSlot s) { changed.push_back(s); };
    ClearDisplay(slots);
    EXPECT_EQ(changed, kEmptiedInOrder);
    for (int i = 0; i < kSlotCount; ++i) {
        const TSlot s = static_cast<TSlot>(i);
        const bool emptied =
            std::find(kEmptiedInOrder.begin(), kEmptiedInOrder.end(), s) != kEmptiedInOrder.end();
        EXPECT_EQ(slots.Text(s), emptied ? "" : "7") << SlotName(s);
    }
}

TEST(ClearDisplay, LeavesAWhiteCardInAMaroonFrameAndTheMaroonPen) {
    TDisplaySlots slots;
    ClearDisplay(slots);
    expectProbes(slots.IndCard, kClearedCard);
    EXPECT_EQ(slots.IndCard.PenWidth, 3);
    EXPECT_EQ(slots.IndCard.PenColor, clMaroon);
}

TEST(ClearDisplay, TwiceAndOverADrawnCardGiveThePictureOfOnce) {
    TDisplaySlots once;
    ClearDisplay(once);

    TDisplaySlots twice;
    ClearDisplay(twice);
    ClearDisplay(twice);
    EXPECT_EQ(twice.IndCard.Rgb(), once.IndCard.Rgb());

    // A card drawn over a cleared image has its outline in the maroon pen; its lines
    // inside are washed away by the next "Clear", which stops at that outline.
    TDisplaySlots drawn;
    for (int round = 0; round < 2; ++round) {
        PlotFrame card{221, 163, 1, 0, 1.0, 0, 1.2, 10, 12, 1.0, 1.2, 0, 0};
        DrawOutlineAndGrid(drawn.IndCard, card, clSilver);
        drawn.IndCard.PenColor = clBlack;
        drawn.IndCard.MoveTo(-50, 200);
        drawn.IndCard.LineTo(300, -40);
        drawn.IndCard.PenColor = clBlue;  // as the card's cut-off lines
        drawn.IndCard.MoveTo(80, 163);
        drawn.IndCard.LineTo(80, 0);
        ClearDisplay(drawn);
        EXPECT_EQ(drawn.IndCard.Rgb(), once.IndCard.Rgb()) << "round " << round;
    }
}

// --- The three plots ---------------------------------------------------------------

// One plot model behind a common face, so that cases over the three are one table.
struct PlotUnderTest {
    std::function<TCanvas&()> canvas;
    std::function<const PlotFrame&()> frame;
    std::function<void()> setFrame;
    std::function<void()> plot;
    std::function<void()> clear;
};

struct Plots {
    TValvePlot valve;
    TFlowPlot flow;
    TFilmPlot film;
    TPressurePlotData pressure;
    TFlowPlotData flowData;
    TFilmPlotData filmData;

    PlotUnderTest byName(const std::string& name) {
        if (name == "Valve") {
            return {[this]() -> TCanvas& { return valve.Card; },
                    [this]() -> const PlotFrame& { return valve.Frame; }, [this] { valve.SetPlotFrame(); },
                    [this] { valve.Plot(pressure); }, [this] { valve.Clear(); }};
        }
        if (name == "Flow") {
            return {[this]() -> TCanvas& { return flow.FlowCard; },
                    [this]() -> const PlotFrame& { return flow.Frame; }, [this] { flow.SetPlotFrame(); },
                    [this] { flow.Plot(flowData); }, [this] { flow.Clear(); }};
        }
        return {[this]() -> TCanvas& { return film.ImFilm; },
                [this]() -> const PlotFrame& { return film.Frame; }, [this] { film.SetPlotFrame(); },
                [this] { film.Plot(filmData); }, [this] { film.Clear(); }};
    }

    // Curves that show on the image, for the cases that need real data.
    void fillSampleData() {
        pressure.XadmF = 0.05;
        pressure.XadmB = 0.025;
        pressure.ExhRatio = 0.2;
        flowData.XadmF = 0.05;
        flowData.XadmB = 0.025;
        for (int i = 1; i < kPlotPoints; ++i) {
            pressure.XFront[i] = pressure.XBack[i] = 0.001 * i;
            pressure.PFront[i] = 0.6;
            pressure.PBack[i] = 0.9;
            flowData.XFront[i] = flowData.XBack[i] = 0.001 * i;
            flowData.FlowFront[i] = -0.04;
            flowData.FlowBack[i] = 0.1;
            filmData.XFront[i] = filmData.XBack[i] = i / 360.0;
            filmData.ThickFront[i] = filmData.ThickBack[i] = 0.05;
        }
    }
};

const char* const kPlotNames[] = {"Valve", "Flow", "Film"};

struct GridCase {
    const char* name;
    int pixW, pixH;
    int verticals, horizontals;
};
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

class PlotGrid : public ::testing::TestWithParam<GridCase> {};

// Counted along a row below the lowest horizontal grid line and a column left of the
// first vertical one.
TEST_P(PlotGrid, FrameFromTheImageAndTheGridLineCounts) {
    const GridCase& c = GetParam();
    Plots plots;
    PlotUnderTest p = plots.byName(c.name);
    p.setFrame();
    EXPECT_EQ(p.frame().PixW, c.pixW);
    EXPECT_EQ(p.frame().PixH, c.pixH);
    EXPECT_EQ(p.frame().Grid, 1);
    DrawOutlineAndGrid(p.canvas(), p.frame(), clGreen);
    EXPECT_EQ(countColour(p.canvas(), 0, c.pixH - 2, 1, 0, clGreen), c.verticals);
    EXPECT_EQ(countColour(p.canvas(), 3, 0, 0, 1, clGreen), c.horizontals);
}

INSTANTIATE_TEST_SUITE_P(Plots, PlotGrid,
                         ::testing::Values(GridCase{"Valve", 265, 233, 9, 14},
                                           GridCase{"Flow", 265, 233, 9, 9},
                                           GridCase{"Film", 449, 209, 19, 9}),
                         CaseName{});

struct PictureCase {
    const char* name;
    const char* plot;
    bool sampleData;
    std::vector<Probe> probes;
};
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class PlotPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PlotPicture, ShowsTheExpectedPixels) {
    const PictureCase& c = GetParam();
    Plots plots;
    if (c.sampleData)
        plots.fillSampleData();
    PlotUnderTest p = plots.byName(c.plot);
    p.plot();
    expectProbes(p.canvas(), c.probes);
    EXPECT_EQ(p.canvas().PenWidth, 1);
    EXPECT_EQ(p.canvas().PenColor, clBlack);
}

const PictureCase kPictures[] = {
    // All-zero data: outline, grid, the lime lines, the admission lines on both edges;
    // the front curve falls from the steam-chest row down column 0, the back curve lies
    // on column 265, one past the image.
    {"ValveBeforeAnyData",
     "Valve",
     false,
     {{1, 0, 263, 0, clBlack},
      {0, 0, 0, 76, clLime},
      {0, 77, 0, 232, clBlack},
      {264, 0, 264, 232, clLime},
      {0, 76, 264, 76, clLime},
      {1, 77, 264, 77, clLime},
      {1, 232, 264, 232, clLime},
      {1, 15, 263, 15, clGreen},
      {132, 100, 132, 150, clGreen},
      {26, 100, 26, 150, clGreen},
      {107, 94, 131, 107, clWhite}}},
    {"FlowBeforeAnyData",
     "Flow",
     false,
     {{1, 0, 263, 0, clBlack},
      {0, 0, 0, 232, clLime},
      {264, 0, 264, 232, clLime},
      {0, 162, 264, 163, clLime},
      {1, 209, 263, 209, clGreen},
      {132, 100, 132, 150, clGreen},
      {107, 117, 131, 138, clWhite}}},
    {"FilmBeforeAnyData",
     "Film",
     false,
     {{0, 0, 448, 0, clBlack},
      {223, 0, 224, 208, clBlack},
      {0, 21, 0, 40, clBlack},
      {0, 20, 1, 20, clGreen},
      {448, 20, 448, 20, clGreen},
      {448, 21, 448, 40, clWhite},
      {22, 208, 22, 208, clGreen},
      {426, 1, 426, 208, clGreen},
      {23, 208, 43, 208, clWhite}}},
    // Sample data: admission lines, the exhaust line, and the curves in their colours,
    // the back one mirrored onto the right-hand end.
    {"ValveSampleData",
     "Valve",
     true,
     {{131, 0, 132, 138, clLime},
      {131, 140, 132, 232, clLime},
      {197, 0, 198, 92, clLime},
      {197, 93, 198, 93, clRed},
      {197, 94, 198, 138, clLime},
      {1, 200, 130, 201, clLime},
      {133, 200, 196, 201, clLime},
      {10, 139, 125, 139, clBlack},
      {140, 93, 190, 93, clRed}}},
    {"FlowSampleData",
     "Flow",
     true,
     {{10, 209, 260, 209, clBlack},
      {10, 46, 130, 46, clRed},
      {131, 46, 132, 46, clLime},
      {133, 46, 250, 46, clRed},
      {131, 164, 132, 208, clLime},
      {197, 164, 198, 208, clLime}}},
    {"FilmSampleData", "Film", true, {{10, 104, 215, 104, clBlack}, {235, 104, 440, 104, clRed}}},
};

INSTANTIATE_TEST_SUITE_P(Plots, PlotPicture, ::testing::ValuesIn(kPictures), CaseName{});

class EachPlot : public ::testing::TestWithParam<const char*> {};

TEST_P(EachPlot, PlottingTwiceGivesThePictureOfOnce) {
    Plots once, twice;
    once.fillSampleData();
    twice.fillSampleData();
    PlotUnderTest a = once.byName(GetParam()), b = twice.byName(GetParam());
    a.plot();
    b.plot();
    b.plot();
    EXPECT_EQ(b.canvas().Rgb(), a.canvas().Rgb());
}

TEST_P(EachPlot, ClearLeavesWhiteKeepsThePenAndTheDataDrawAgain) {
    Plots plots;
    plots.fillSampleData();
    PlotUnderTest p = plots.byName(GetParam());
    p.clear();  // on an image that holds only white
    EXPECT_TRUE(allWhite(p.canvas()));

    p.plot();
    const std::vector<std::uint8_t> picture = p.canvas().Rgb();
    ASSERT_FALSE(allWhite(p.canvas()));
    p.canvas().PenColor = clRed;
    p.canvas().PenWidth = 2;
    p.clear();
    EXPECT_TRUE(allWhite(p.canvas()));
    EXPECT_EQ(p.canvas().PenColor, clRed);
    EXPECT_EQ(p.canvas().PenWidth, 2);

    // The outline of the next plot takes the pen it finds; everything else is as before.
    p.canvas().PenColor = clBlack;
    p.canvas().PenWidth = 1;
    p.plot();
    EXPECT_EQ(p.canvas().Rgb(), picture);
}

INSTANTIATE_TEST_SUITE_P(Plots, EachPlot, ::testing::ValuesIn(kPlotNames));

// The second plot's grid crosses the first curve only on the grid columns: the
// rows chosen lie between grid rows.
TEST(FilmPlot, SuccessivePlotsOverlay) {
    Plots plots;
    plots.fillSampleData();
    for (int i = 1; i < kPlotPoints; ++i) plots.filmData.ThickFront[i] = 0.035;  // row 135
    plots.film.Plot(plots.filmData);
    for (int i = 1; i < kPlotPoints; ++i) plots.filmData.ThickFront[i] = 0.075;  // row 52
    plots.film.Plot(plots.filmData);
    expectProbes(plots.film.ImFilm,
                 {{23, 135, 43, 135, clBlack}, {23, 52, 43, 52, clBlack}, {22, 135, 22, 135, clGreen}});
}

TEST(ValvePlot, UsesTheImageSizeAtTheMomentOfDrawing) {
    TValvePlot valve;
    valve.Card.Resize(530, 466);
    valve.Plot(TPressurePlotData{});
    EXPECT_EQ(valve.Frame.PixW, 530);
    EXPECT_EQ(valve.Frame.PixH, 466);
    expectProbes(valve.Card,
                 {{1, 154, 528, 155, clLime}, {529, 0, 529, 465, clLime}});  // steam-chest row 155
}

}  // namespace
