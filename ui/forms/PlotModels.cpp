// The display form's "Clear" and the drawing of the pressure, flow and film plots on
// their images, in the order and colours the forms show them.
#include "ui/forms/PlotModels.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Flood fill from the centre of the image up to the given border colour.
void fillFromCentre(TCanvas& canvas, TColor border) {
    canvas.FloodFill(canvas.Width() / 2, canvas.Height() / 2, border);
}

void setPen(TCanvas& canvas, int width, TColor colour) {
    canvas.PenWidth = width;
    canvas.PenColor = colour;
}

// A curve over crank degrees 1..359 from its dead-centre start point; the back side is
// mirrored about mirrorX (x drawn at mirrorX - x), the front side drawn as it is.
void drawCurve(TCanvas& canvas, const PlotFrame& frame, double startX, double startY,
               const std::array<double, kPlotPoints>& xs, const std::array<double, kPlotPoints>& ys,
               bool mirrored, double mirrorX) {
    canvas.MoveTo(XPixel(frame, startX), YPixel(frame, startY));
    for (int i = 1; i < kPlotPoints; ++i) {
        const double x = mirrored ? mirrorX - xs[i] : xs[i];
        canvas.LineTo(XPixel(frame, x), YPixel(frame, ys[i]));
    }
}

void setFrame(PlotFrame& frame, const TCanvas& canvas, double xMax, double xDiv, double yMin, double yMax,
              double yDiv) {
    frame.PixW = canvas.Width();
    frame.PixH = canvas.Height();
    frame.Grid = 1;
    frame.XMin = 0;
    frame.XMax = xMax;
    frame.XDiv = xDiv;
    frame.XSpan = frame.XMax - frame.XMin;
    frame.YMin = yMin;
    frame.YMax = yMax;
    frame.YDiv = yDiv;
    frame.YSpan = frame.YMax - frame.YMin;
    frame.XMargin = 0;
    frame.YMargin = 0;
}

}  // namespace

namespace {

// The maroon outline of "Clear", drawn with a 3-pixel pen that the next card keeps for
// its own outline.
void drawClearedOutline(TCanvas& card) {
    setPen(card, 3, clMaroon);
    const int w = card.Width(), h = card.Height();
    card.MoveTo(0, 0);
    card.LineTo(0, h);
    card.LineTo(w, h);
    card.LineTo(w, 0);
    card.LineTo(0, 0);
}

}  // namespace

void ClearDisplay(TDisplaySlots& slots) {
    static constexpr TSlot kEmptied[] = {TSlot::R_Bpress, TSlot::R_Effy,   TSlot::R_Ihp,  TSlot::R_Mep,
                                         TSlot::R_MepF,   TSlot::R_MepB,   TSlot::R_StmF, TSlot::R_StmB,
                                         TSlot::R_Teff,   TSlot::R_Stcons, TSlot::LbStmV, TSlot::EdSpeed,
                                         TSlot::EdCutoff, TSlot::LbEngName};
    fillFromCentre(slots.IndCard, clMaroon);
    for (TSlot slot : kEmptied) slots.SetText(slot, "");
    drawClearedOutline(slots.IndCard);
}

void ClearAbandonedFigures(TDisplaySlots& slots) {
    static constexpr TSlot kHeading[] = {TSlot::LbEngName, TSlot::LblSpeed, TSlot::EdSpeed, TSlot::EdCutoff,
                                         TSlot::Ed_Tcover};
    for (int i = 0; i < kSlotCount; ++i) {
        const auto slot = static_cast<TSlot>(i);
        if (std::find(std::begin(kHeading), std::end(kHeading), slot) == std::end(kHeading))
            slots.SetText(slot, "");
    }
    fillFromCentre(slots.IndCard, clMaroon);
    drawClearedOutline(slots.IndCard);
    // The plots then draw what they draw before any calculation.
    slots.Pressure = {};
    slots.Flow = {};
    slots.Film = {};
}

void TValvePlot::SetPlotFrame() {
    setFrame(Frame, Card, 0.1, 10.0, 0, 1.5, 15.0);
}

void TValvePlot::DrawPlot(const TPressurePlotData& data) {
    SetPlotFrame();
    DrawOutlineAndGrid(Card, Frame, clGreen);

    // Steam-chest and exhaust pressures, drawn past XMax and clipped at the right edge.
    setPen(Card, 2, clLime);
    WorldLine(Card, Frame, 0, 1.0, 0.3, 1.0);
    WorldLine(Card, Frame, 0, data.ExhRatio, 0.3, data.ExhRatio);
    WorldLine(Card, Frame, 0.1 - data.XadmB, 0, 0.1 - data.XadmB, 1.5);

    setPen(Card, 1, clRed);
    drawCurve(Card, Frame, 0.1, 1.0, data.XBack, data.PBack, true, 0.1);

    setPen(Card, 2, clLime);
    WorldLine(Card, Frame, data.XadmF, 0, data.XadmF, 1.5);

    setPen(Card, 1, clBlack);
    drawCurve(Card, Frame, 0, 1.0, data.XFront, data.PFront, false, 0);
}

void TValvePlot::Clear() {
    fillFromCentre(Card, clBlue);
}

void TFlowPlot::SetPlotFrame() {
    setFrame(Frame, FlowCard, 0.1, 10.0, -0.06, 0.14, 10.0);
}

void TFlowPlot::DrawPlot(const TFlowPlotData& data) {
    SetPlotFrame();
    DrawOutlineAndGrid(FlowCard, Frame, clGreen);

    setPen(FlowCard, 2, clLime);
    WorldLine(FlowCard, Frame, 0, 0, 0.1, 0);
    // The admission lines run beyond both ends of the axis, across the whole image.
    WorldLine(FlowCard, Frame, 0.1 - data.XadmB, -1.0, 0.1 - data.XadmB, 1.0);

    setPen(FlowCard, 1, clRed);
    drawCurve(FlowCard, Frame, 0.1, 0, data.XBack, data.FlowBack, true, 0.1);

    setPen(FlowCard, 2, clLime);
    WorldLine(FlowCard, Frame, data.XadmF, -1.0, data.XadmF, 1.0);

    setPen(FlowCard, 1, clBlack);
    drawCurve(FlowCard, Frame, 0, 0, data.XFront, data.FlowFront, false, 0);
}

void TFlowPlot::Clear() {
    fillFromCentre(FlowCard, clBlue);
}

void TFilmPlot::SetPlotFrame() {
    setFrame(Frame, ImFilm, 2.0, 20.0, 0, 0.1, 10.0);
}

void TFilmPlot::DrawPlot(const TFilmPlotData& data) {
    SetPlotFrame();
    DrawOutlineAndGrid(ImFilm, Frame, clGreen);
    if (Frame.Grid != 0) {
        // The divider between the front and the back stroke belongs with the grid.
        setPen(ImFilm, 2, clBlack);
        WorldLine(ImFilm, Frame, 1.0, 0, 1.0, 0.1);
    }

    setPen(ImFilm, 1, clRed);
    drawCurve(ImFilm, Frame, 2.0, 0, data.XBack, data.ThickBack, true, 2.0);

    setPen(ImFilm, 1, clBlack);
    drawCurve(ImFilm, Frame, 0, 0, data.XFront, data.ThickFront, false, 0);
}

void TFilmPlot::Clear() {
    fillFromCentre(ImFilm, clBlue);
}
