// The raster canvas: pixels, Bresenham lines clipped before they are rasterized, and
// an iterative 4-connected flood fill. PNG export lives in Png.cpp.
#include "display/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace {

// A pen wider than this is drawn at this width: no plot uses more than 3 pixels, and
// the bound keeps the cost of a line proportional to the image's size.
constexpr int kMaxPenWidth = 255;

std::size_t pixelCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// A segment in pixel coordinates after clipping; ends rounded to the nearest pixel.
struct ClippedSegment {
    int x0, y0, x1, y1;
};

// Liang-Barsky clipping of (x0,y0)-(x1,y1) to [xMin,xMax] x [yMin,yMax], in doubles,
// so that coordinates anywhere in the int range cost nothing and cannot overflow.
// An end inside the rectangle is kept exactly. Returns false when nothing is left.
bool clipSegment(int x0, int y0, int x1, int y1, double xMin, double xMax, double yMin, double yMax,
                 ClippedSegment& out) {
    const double fx0 = x0, fy0 = y0;
    const double dx = static_cast<double>(x1) - fx0;  // exact: |dx| < 2^33
    const double dy = static_cast<double>(y1) - fy0;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {fx0 - xMin, xMax - fx0, fy0 - yMin, yMax - fy0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;  // parallel to this edge and outside it
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1)
            return false;
    }
    // Clipped ends lie within the expanded rectangle, so the rounded values fit an int.
    auto roundToPixel = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    out.x0 = t0 == 0.0 ? x0 : roundToPixel(fx0 + t0 * dx);
    out.y0 = t0 == 0.0 ? y0 : roundToPixel(fy0 + t0 * dy);
    out.x1 = t1 == 1.0 ? x1 : roundToPixel(fx0 + t1 * dx);
    out.y1 = t1 == 1.0 ? y1 : roundToPixel(fy0 + t1 * dy);
    return true;
}

}  // namespace

TCanvas::TCanvas(int width, int height)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_rgb(pixelCount(m_width, m_height) * 3, 255) {}

void TCanvas::Resize(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_rgb.assign(pixelCount(m_width, m_height) * 3, 255);
}

TColor TCanvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return clWhite;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + x) * 3;
    return TColor{m_rgb[i], m_rgb[i + 1], m_rgb[i + 2]};
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + x) * 3;
    m_rgb[i] = c.r;
    m_rgb[i + 1] = c.g;
    m_rgb[i + 2] = c.b;
}

void TCanvas::MoveTo(int x, int y) {
    m_penX = x;
    m_penY = y;
}

// Width 1 paints the Bresenham pixels from the pen position up to, not including, the
// end point, as the platform's line-to does. A wider pen stamps a square of PenWidth
// pixels on each of those pixels, reaching PenWidth/2 pixels to the left and above
// and (PenWidth-1)/2 to the right and below: a 2-pixel line on the last column or row
// past the image (the far edge of a plot) still shows one pixel wide. Widths below 1
// draw as 1.
void TCanvas::LineTo(int x, int y) {
    const int fromX = m_penX, fromY = m_penY;
    m_penX = x;
    m_penY = y;
    if (m_width == 0 || m_height == 0)
        return;

    const int width = std::clamp(PenWidth, 1, kMaxPenWidth);
    const int before = width / 2;
    const int after = (width - 1) / 2;
    // Two pixels of slack beyond the stamp's reach: the excluded end of a clipped
    // segment and the rounding of the clipped ends then fall outside the image.
    const double slack = 2.0;
    ClippedSegment s{};
    if (!clipSegment(fromX, fromY, x, y, -before - slack, m_width - 1 + after + slack, -before - slack,
                     m_height - 1 + after + slack, s)) {
        return;
    }

    auto plot = [&](int px, int py) {
        if (width == 1) {
            SetPixel(px, py, PenColor);
            return;
        }
        const int xLo = std::max(px - before, 0), xHi = std::min(px + after, m_width - 1);
        const int yLo = std::max(py - before, 0), yHi = std::min(py + after, m_height - 1);
        for (int yy = yLo; yy <= yHi; ++yy) {
            for (int xx = xLo; xx <= xHi; ++xx) SetPixel(xx, yy, PenColor);
        }
    };

    // Bresenham over the clipped segment, whose extent is bounded by the image size.
    const int dx = std::abs(s.x1 - s.x0), dy = -std::abs(s.y1 - s.y0);
    const int sx = s.x0 < s.x1 ? 1 : -1, sy = s.y0 < s.y1 ? 1 : -1;
    int err = dx + dy;
    int px = s.x0, py = s.y0;
    while (px != s.x1 || py != s.y1) {
        plot(px, py);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
}

// Iterative, with an explicit stack and a visited map, so that a fill whose brush
// colour equals the colour it covers still ends, and a large image cannot exhaust
// the call stack.
void TCanvas::FloodFill(int x, int y, TColor border) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    if (Pixel(x, y) == border)
        return;

    const std::size_t w = static_cast<std::size_t>(m_width);
    std::vector<std::uint8_t> visited(pixelCount(m_width, m_height), 0);
    std::vector<std::size_t> pending;
    const std::size_t start = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
    visited[start] = 1;
    pending.push_back(start);

    auto consider = [&](int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height)
            return;
        const std::size_t i = static_cast<std::size_t>(ny) * w + static_cast<std::size_t>(nx);
        if (visited[i] || Pixel(nx, ny) == border)
            return;
        visited[i] = 1;
        pending.push_back(i);
    };

    while (!pending.empty()) {
        const std::size_t i = pending.back();
        pending.pop_back();
        const int px = static_cast<int>(i % w), py = static_cast<int>(i / w);
        SetPixel(px, py, BrushColor);
        consider(px + 1, py);
        consider(px - 1, py);
        consider(px, py + 1);
        consider(px, py - 1);
    }
}
