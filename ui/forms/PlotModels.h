// The display form's "Clear" and the three plot forms' drawing on their images:
// plain logic on the canvas and the plot data, which the Qt windows present.
#pragma once

#include "display/Canvas.h"
#include "display/DisplaySlots.h"
#include "display/PlotFrame.h"

// "Clear" of the display form: flood-fills the card white up to maroon, empties the
// result texts, and draws the maroon frame with a 3-pixel pen.
void ClearDisplay(TDisplaySlots& slots);

// After an abandoned calculation: every text but the heading (engine, speed unit, speed,
// cut-off, cover temperature) is emptied, the card cleared as "Clear" clears it and the
// plot data zeroed, so no figure of an earlier calculation stands under the new heading.
void ClearAbandonedFigures(TDisplaySlots& slots);

// Pressure near the dead centres, on an image of 265 x 233 design pixels.
class TValvePlot {
  public:
    TCanvas Card{265, 233};
    PlotFrame Frame{};
    void SetPlotFrame();
    void Plot(const TPressurePlotData& data) { DrawPlot(data); }
    void DrawPlot(const TPressurePlotData& data);
    void Clear();  // flood fill up to blue from the centre
};

// Steam admitted near the dead centres, on an image of 265 x 233 design pixels.
class TFlowPlot {
  public:
    TCanvas FlowCard{265, 233};
    PlotFrame Frame{};
    void SetPlotFrame();
    void Plot(const TFlowPlotData& data) { DrawPlot(data); }
    void DrawPlot(const TFlowPlotData& data);
    void Clear();
};

// Water film over both strokes, on an image of 449 x 209 design pixels.
class TFilmPlot {
  public:
    TCanvas ImFilm{449, 209};
    PlotFrame Frame{};
    void SetPlotFrame();
    void Plot(const TFilmPlotData& data) { DrawPlot(data); }
    void DrawPlot(const TFilmPlotData& data);
    void Clear();
};
