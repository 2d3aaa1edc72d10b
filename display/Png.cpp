// PNG export of the canvas through libpng's simplified API: 8-bit RGB, as the canvas
// holds its pixels. libpng reports its own failures by return value, so no long jump
// crosses this code.
#include <png.h>

#include <cstdio>

#include "display/Canvas.h"

// Empty when the image has no pixels (a PNG needs at least one) or libpng fails.
std::vector<std::uint8_t> TCanvas::EncodePng() const {
    if (m_width <= 0 || m_height <= 0)
        return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(m_width);
    image.height = static_cast<png_uint_32>(m_height);
    image.format = PNG_FORMAT_RGB;
    // One pass into a buffer of the largest size the image can take.
    std::vector<std::uint8_t> png(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = png.size();
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, m_rgb.data(), 0, nullptr))
        return {};
    png.resize(size);
    return png;
}

bool TCanvas::SavePng(const std::string& path) const {
    const std::vector<std::uint8_t> png = EncodePng();
    if (png.empty())
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}
