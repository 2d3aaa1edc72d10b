// PNG export of the canvas through libpng's simplified API: 8-bit RGB, as the canvas
// holds its pixels. libpng reports its own failures by return value, so no long jump
// crosses this code. libpng is loaded with the first image written rather than with the
// program: most runs of the command line write none, and start the sooner without it.
#include <png.h>

#include <cstdio>
#include <string>

#include "base/SharedLibrary.h"
#include "display/Canvas.h"

namespace {

using TWriteToMemory = decltype(&png_image_write_to_memory);

// libpng's one entry used here, looked up with the first image written; FileError with the
// loader's reason when libpng cannot be loaded.
TWriteToMemory WriteToMemory() {
    // The library of the header compiled with: "libpng16.so.16".
    static const std::string file =
        "libpng" + std::to_string(PNG_LIBPNG_VER_DLLNUM) + ".so." + std::to_string(PNG_LIBPNG_VER_SONUM);
    static const auto entry = reinterpret_cast<TWriteToMemory>(
        SharedLibraryEntry(LoadSharedLibrary(file), file, "png_image_write_to_memory"));
    return entry;
}

}  // namespace

// Empty when the image has no pixels (a PNG needs at least one) or libpng fails; FileError
// when libpng cannot be loaded.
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
    if (!WriteToMemory()(&image, png.data(), &size, 0, m_rgb.data(), 0, nullptr))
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
