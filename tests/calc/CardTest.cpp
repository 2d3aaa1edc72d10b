// The indicator card drawn from hand-set tables: its frame and pixel mapping, the lines
// in their colours, the pen it leaves, and the plot data it hands on.
#include <gtest/gtest.h>

#include "calc/PCalcUnit.h"
#include "tests/support/ScriptedMessages.h"

namespace {

class CardTest : public ::testing::Test {
  protected:
    // Front: out along 0.85 of chest pressure, back along 0.35; the back side mirrored
    // along 0.75 and 0.25. None of these lies on a grid line.
    void SetUp() override {
        for (int i = 0; i <= 360; ++i) {
            const double x = i <= 180 ? i / 180.0 : (360 - i) / 180.0;
            calc.SideTable[i] = DegRow{x, i <= 180 ? 0.85 : 0.35, i * 0.001, i * 1e-6, 0, 0};
            calc.BackTable[i] = DegRow{x, i <= 180 ? 0.75 : 0.25, i * 0.002, i * 2e-6, 0, 0};
        }
        // Row 0 is neither drawn nor copied.
        calc.SideTable[0] = DegRow{0.5, 0.5, 0.5, 0.5, 0, 0};
        calc.BackTable[0] = DegRow{0.5, 0.5, 0.5, 0.5, 0, 0};
        calc.ExhRatio = 0.0675;
        calc.XadmF = 0.02;
        calc.XcutF = 0.25;  // column 55
        calc.XrelF = 0.9;
        calc.XcomF = 0.05;  // column 11
        calc.XadmB = 0.03;
        calc.XcutB = 0.2;   // column 176
        calc.XrelB = 0.85;  // column 33
        calc.XcomB = 0.08;  // column 203
    }
    TColor At(int x, int y) const { return slots.IndCard.Pixel(x, y); }

    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc{slots, messages};
};

TEST_F(CardTest, FrameMapsTheCardOntoTheImage) {
    calc.SetPlotFrame();
    EXPECT_EQ(calc.CardFrame.PixW, 221);
    EXPECT_EQ(calc.CardFrame.PixH, 163);
    EXPECT_EQ(calc.CardFrame.Grid, 1);
    EXPECT_EQ(calc.YPixel(1.0), 27);  // the steam-chest line
    EXPECT_EQ(calc.XPixel(0.5), 110);
    EXPECT_EQ(calc.YPixel(0), 163);
    EXPECT_EQ(calc.YPixel(1.2), 0);
    EXPECT_EQ(calc.XPixel(0), 0);
    EXPECT_EQ(calc.XPixel(1.0), 221);

    // The frame follows the image's current size.
    slots.IndCard.Resize(442, 326);
    calc.SetPlotFrame();
    EXPECT_EQ(calc.XPixel(0.5), 221);
    EXPECT_EQ(calc.YPixel(1.0), 54);
}

TEST_F(CardTest, LinesInTheirColours) {
    calc.DrawCard();
    EXPECT_EQ(At(80, 27), clLime);     // steam chest
    EXPECT_EQ(At(80, 153), clLime);    // exhaust, y = 0.0675
    EXPECT_EQ(At(66, 100), clSilver);  // vertical grid line x = 0.3
    EXPECT_EQ(At(80, 108), clSilver);  // horizontal grid line y = 0.4
    EXPECT_EQ(At(80, 100), clWhite);
    EXPECT_EQ(At(80, 47), clBlack);   // front curve, 0.85
    EXPECT_EQ(At(80, 115), clBlack);  // front curve, 0.35
    EXPECT_EQ(At(80, 61), clRed);     // back curve, 0.75
    EXPECT_EQ(At(80, 129), clRed);    // back curve, 0.25
    EXPECT_EQ(At(55, 100), clBlue);   // front cut-off
    EXPECT_EQ(At(176, 100), clBlue);  // back cut-off at 1 - 0.2, over the grid
    EXPECT_EQ(At(33, 100), clRed);    // back release at 1 - 0.85
    // The compression lines start below the card and so reach its bottom row.
    EXPECT_EQ(At(11, 162), clGreen);
    EXPECT_EQ(At(203, 162), clGreen);
    // The pen is left black and 1 pixel wide.
    EXPECT_EQ(slots.IndCard.PenColor, clBlack);
    EXPECT_EQ(slots.IndCard.PenWidth, 1);
}

TEST_F(CardTest, OutlineTakesThePenTheLastDrawingLeft) {
    calc.DrawCard();
    EXPECT_EQ(At(0, 100), clBlack);

    // As after the display form's "Clear": a maroon pen 3 pixels wide.
    slots.IndCard.Resize(kCardWidth, kCardHeight);
    slots.IndCard.PenColor = clMaroon;
    slots.IndCard.PenWidth = 3;
    calc.DrawCard();
    EXPECT_EQ(At(0, 100), clMaroon);
}

TEST_F(CardTest, PlotDataFromRowsOneTo359Only) {
    calc.DrawCard();
    EXPECT_EQ(slots.Pressure.XFront[0], 0.0);
    EXPECT_EQ(slots.Pressure.PBack[0], 0.0);
    EXPECT_EQ(slots.Flow.FlowFront[0], 0.0);
    EXPECT_EQ(slots.Film.ThickBack[0], 0.0);
    for (int i : {1, 90, 359}) {
        EXPECT_EQ(slots.Pressure.XFront[i], calc.SideTable[i].Xi);
        EXPECT_EQ(slots.Pressure.PFront[i], calc.SideTable[i].Pr);
        EXPECT_EQ(slots.Pressure.XBack[i], calc.BackTable[i].Xi);
        EXPECT_EQ(slots.Pressure.PBack[i], calc.BackTable[i].Pr);
        EXPECT_EQ(slots.Flow.XFront[i], calc.SideTable[i].Xi);
        EXPECT_EQ(slots.Flow.FlowFront[i], calc.SideTable[i].Adm);
        EXPECT_EQ(slots.Flow.XBack[i], calc.BackTable[i].Xi);
        EXPECT_EQ(slots.Flow.FlowBack[i], calc.BackTable[i].Adm);
        EXPECT_EQ(slots.Film.XFront[i], calc.SideTable[i].Xi);
        EXPECT_DOUBLE_EQ(slots.Film.ThickFront[i], i * 1e-3);  // millimetres
        EXPECT_EQ(slots.Film.XBack[i], calc.BackTable[i].Xi);
        EXPECT_DOUBLE_EQ(slots.Film.ThickBack[i], i * 2e-3);
    }
}

TEST_F(CardTest, EventOutsideTheStrokeIsClippedAway) {
    calc.XcutF = 1.5;
    calc.XcutB = 1.5;  // drawn at 1 - 1.5 = -0.5
    calc.DrawCard();
    // No blue anywhere: both cut-off lines lie off the image.
    const auto& rgb = slots.IndCard.Rgb();
    for (std::size_t p = 0; p + 2 < rgb.size(); p += 3)
        ASSERT_FALSE(rgb[p] == 0 && rgb[p + 1] == 0 && rgb[p + 2] == 255) << "pixel " << p / 3;
}

}  // namespace
