// The ranges, grid divisions and pixel size of one plot, and its mapping from
// world coordinates to image pixels.
#pragma once

#include <cstdint>

#include "display/Canvas.h"

struct PlotFrame {
    std::int32_t PixW = 0;
    std::int32_t PixH = 0;
    std::int32_t Grid = 0;
    double XMin = 0, XMax = 0;
    double YMin = 0, YMax = 0;
    double XDiv = 0, YDiv = 0;
    double XSpan = 0, YSpan = 0;
    double XMargin = 0;
    double YMargin = 0;
};

// Pixel column / row of a world coordinate, truncated toward zero. Values far
// outside the range map far outside the image (limited to the int range).
std::int32_t XPixel(const PlotFrame& frame, double x);
std::int32_t YPixel(const PlotFrame& frame, double y);

// A line between two world points with the canvas's current pen.
void WorldLine(TCanvas& canvas, const PlotFrame& frame, double x1, double y1, double x2, double y2);

// The first two steps of every plot: the outline with the current pen, then (when
// Grid is non-zero) the grid at pen width 1 in the grid colour.
void DrawOutlineAndGrid(TCanvas& canvas, const PlotFrame& frame, TColor gridColour);
