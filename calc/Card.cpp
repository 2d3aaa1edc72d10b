// The indicator card: pressure against piston position for both sides of the piston on
// the display form's card image, and the per-degree data handed to the three plots.
#include "calc/PCalcUnit.h"

namespace {

constexpr double kCardTop = 1.2;            // pressure ratio at the top of the card
constexpr double kCompressionFoot = -0.05;  // compression lines run below the card
constexpr double kMetresToMm = 1000;

}  // namespace

void TPCalcUnit::SetPlotFrame() {
    const TCanvas& card = m_slots.IndCard;
    CardFrame.PixW = card.Width();
    CardFrame.PixH = card.Height();
    CardFrame.XMin = 0;
    CardFrame.XDiv = 10.0;
    CardFrame.XMax = 1.0;
    CardFrame.XSpan = 1.0;
    CardFrame.YMin = 0;
    CardFrame.YDiv = 12.0;
    CardFrame.YMax = kCardTop;
    CardFrame.YSpan = kCardTop;
    CardFrame.XMargin = 0;
    CardFrame.YMargin = 0;
    CardFrame.Grid = 1;
}

std::int32_t TPCalcUnit::XPixel(double x) const {
    return ::XPixel(CardFrame, x);
}

std::int32_t TPCalcUnit::YPixel(double y) const {
    return ::YPixel(CardFrame, y);
}

void TPCalcUnit::DrawCard() {
    SetPlotFrame();
    TCanvas& card = m_slots.IndCard;
    // The outline keeps whatever pen the last drawing left: black after a card,
    // maroon and 3 pixels wide after the display form's "Clear".
    DrawOutlineAndGrid(card, CardFrame, clSilver);

    // Steam-chest and exhaust pressure.
    card.PenWidth = 2;
    card.PenColor = clLime;
    WorldLine(card, CardFrame, 0, 1.0, 1.0, 1.0);
    WorldLine(card, CardFrame, 0, ExhRatio, 1.0, ExhRatio);

    // Valve events: the back side mirrored so that both share one position axis.
    card.PenWidth = 1;
    const auto eventLine = [&](TColor colour, double x, double yFoot) {
        card.PenColor = colour;
        WorldLine(card, CardFrame, x, yFoot, x, kCardTop);
    };
    eventLine(clLime, 1 - XadmB, 0);
    eventLine(clBlue, 1 - XcutB, 0);
    eventLine(clRed, 1 - XrelB, 0);
    eventLine(clGreen, 1 - XcomB, kCompressionFoot);
    eventLine(clLime, XadmF, 0);
    eventLine(clBlue, XcutF, 0);
    eventLine(clRed, XrelF, 0);
    eventLine(clGreen, XcomF, kCompressionFoot);

    // Front curve, and with it the plot data of both sides. Rows 0 and 360 are
    // neither drawn nor copied, so element 0 of every array keeps its 0.
    card.PenColor = clBlack;
    card.MoveTo(XPixel(0), YPixel(1.0));
    TPressurePlotData& pressure = m_slots.Pressure;
    TFlowPlotData& flow = m_slots.Flow;
    TFilmPlotData& film = m_slots.Film;
    for (int i = 1; i < 360; ++i) {
        const DegRow& front = SideTable[i];
        const DegRow& back = BackTable[i];
        card.LineTo(XPixel(front.Xi), YPixel(front.Pr));
        pressure.XFront[i] = front.Xi;
        pressure.PFront[i] = front.Pr;
        pressure.XBack[i] = back.Xi;
        pressure.PBack[i] = back.Pr;
        flow.XFront[i] = front.Xi;
        flow.FlowFront[i] = front.Adm;
        flow.XBack[i] = back.Xi;
        flow.FlowBack[i] = back.Adm;
        film.XFront[i] = front.Xi;
        film.ThickFront[i] = kMetresToMm * front.Thick;
        film.XBack[i] = back.Xi;
        film.ThickBack[i] = kMetresToMm * back.Thick;
    }

    // Back curve, mirrored.
    card.PenColor = clRed;
    card.MoveTo(XPixel(1.0), YPixel(1.0));
    for (int i = 1; i < 360; ++i) card.LineTo(XPixel(1 - BackTable[i].Xi), YPixel(BackTable[i].Pr));

    card.PenColor = clBlack;
}
