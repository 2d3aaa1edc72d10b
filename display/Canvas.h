// A raster image with a drawing pen: white at creation, pen and brush kept between
// drawings, move-to/line-to in integer pixels clipped at the edges, flood fill up to
// a border colour, PNG export. Plain C++; the windows only show its pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TColor {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const TColor&, const TColor&) = default;
};

inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clWhite{255, 255, 255};
inline constexpr TColor clSilver{192, 192, 192};
inline constexpr TColor clLime{0, 255, 0};
inline constexpr TColor clGreen{0, 128, 0};
inline constexpr TColor clBlue{0, 0, 255};
inline constexpr TColor clRed{255, 0, 0};
inline constexpr TColor clMaroon{128, 0, 0};

class TCanvas {
  public:
    TCanvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Resizes to a new size, white again; pen and brush stay.
    void Resize(int width, int height);

    TColor Pixel(int x, int y) const;       // white outside the image
    void SetPixel(int x, int y, TColor c);  // ignored outside the image

    int PenWidth = 1;
    TColor PenColor = clBlack;
    TColor BrushColor = clWhite;

    void MoveTo(int x, int y);
    // Draws from the pen position to (x, y) with the pen; the end point itself need
    // not be painted. Any coordinates are accepted; the line is clipped at the edges.
    void LineTo(int x, int y);
    // Fills, with the brush colour, every pixel connected to (x, y) that is not of
    // the border colour.
    void FloodFill(int x, int y, TColor border);

    // Pixels as RGB bytes, row by row from the top.
    const std::vector<std::uint8_t>& Rgb() const { return m_rgb; }
    bool SavePng(const std::string& path) const;
    std::vector<std::uint8_t> EncodePng() const;

  private:
    int m_width;
    int m_height;
    int m_penX = 0;
    int m_penY = 0;
    std::vector<std::uint8_t> m_rgb;
};
