// Conversions between character sets, through iconv.
#include "base/TextConversion.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// One iconv conversion, closed on every path.
class TConversion {
  public:
    TConversion(const std::string& from, const std::string& to)
        : m_cd(::iconv_open(to.c_str(), from.c_str())) {}
    ~TConversion() {
        if (Open())
            ::iconv_close(m_cd);
    }
    TConversion(const TConversion&) = delete;
    TConversion& operator=(const TConversion&) = delete;
    bool Open() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The whole text converted; nullopt at a byte or character the conversion refuses.
    std::optional<std::string> Convert(std::string_view text) {
        std::string out;
        std::vector<char> chunk(4 * text.size() + 16);
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        // Each pass fills the chunk or ends the text; the state is then flushed.
        for (bool flushing = false;;) {
            char* next = chunk.data();
            std::size_t outLeft = chunk.size();
            const std::size_t done = flushing ? ::iconv(m_cd, nullptr, nullptr, &next, &outLeft)
                                              : ::iconv(m_cd, &in, &inLeft, &next, &outLeft);
            out.append(chunk.data(), static_cast<std::size_t>(next - chunk.data()));
            if (done != static_cast<std::size_t>(-1)) {
                if (flushing)
                    return out;
                flushing = true;
            } else if (errno != E2BIG) {
                return std::nullopt;
            }
        }
    }

  private:
    iconv_t m_cd;
};

}  // namespace

std::optional<std::string> ConvertText(std::string_view text, const std::string& from,
                                       const std::string& to) {
    TConversion conversion(from, to);
    if (!conversion.Open())
        return std::nullopt;
    return conversion.Convert(text);
}
