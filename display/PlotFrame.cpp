// World-to-pixel mapping of a plot frame, and the outline and grid every plot begins with.
#include "display/PlotFrame.h"

#include <cmath>
#include <limits>

namespace {

// Truncates toward zero, limited to the int range. A NaN (a degenerate range or
// datum) maps far off the image, so that a line to it is clipped away rather than
// drawn to an arbitrary pixel. std::isnan is tested first: an ordered comparison
// with a NaN would raise the invalid-operation flag the calculation watches.
std::int32_t truncateToPixel(double v) {
    constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(v))
        return kLow;
    if (v >= static_cast<double>(kHigh))
        return kHigh;
    if (v <= static_cast<double>(kLow))
        return kLow;
    return static_cast<std::int32_t>(v);
}

}  // namespace

std::int32_t XPixel(const PlotFrame& frame, double x) {
    const double t = (x - frame.XMin) / (frame.XMax - frame.XMin);
    return truncateToPixel((frame.XMargin + (1 - 2 * frame.XMargin) * t) * frame.PixW);
}

std::int32_t YPixel(const PlotFrame& frame, double y) {
    const double t = (y - frame.YMin) / (frame.YMax - frame.YMin);
    return truncateToPixel(((1 - frame.YMargin) - (1 - frame.XMargin - frame.YMargin) * t) * frame.PixH);
}

void WorldLine(TCanvas& canvas, const PlotFrame& frame, double x1, double y1, double x2, double y2) {
    canvas.MoveTo(XPixel(frame, x1), YPixel(frame, y1));
    canvas.LineTo(XPixel(frame, x2), YPixel(frame, y2));
}

void DrawOutlineAndGrid(TCanvas& canvas, const PlotFrame& frame, TColor gridColour) {
    canvas.MoveTo(XPixel(frame, frame.XMin), YPixel(frame, frame.YMax));
    canvas.LineTo(XPixel(frame, frame.XMax), YPixel(frame, frame.YMax));
    canvas.LineTo(XPixel(frame, frame.XMax), YPixel(frame, frame.YMin));
    canvas.LineTo(XPixel(frame, frame.XMin), YPixel(frame, frame.YMin));
    canvas.LineTo(XPixel(frame, frame.XMin), YPixel(frame, frame.YMax));
    if (frame.Grid == 0)
        return;

    canvas.PenWidth = 1;
    canvas.PenColor = gridColour;
    // A 64-bit counter cannot overflow however many divisions are asked for; the quiet
    // comparison raises no floating-point flag on a NaN count.
    for (long long i = 1; std::isless(static_cast<double>(i), frame.XDiv); ++i) {
        const double x = static_cast<double>(i) * frame.XSpan / frame.XDiv + frame.XMin;
        WorldLine(canvas, frame, x, frame.YMin, x, frame.YMax);
    }
    for (long long j = 1; std::isless(static_cast<double>(j), frame.YDiv); ++j) {
        const double y = static_cast<double>(j) * frame.YSpan / frame.YDiv + frame.YMin;
        WorldLine(canvas, frame, frame.XMin, y, frame.XMax, y);
    }
}
