// Name access of the engine record.
#include "library/Record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::string RecordName(const INDATA& record) {
    std::size_t len = 0;
    while (len < kMaxNameLength && record.Name[len] != '\0') ++len;
    return std::string(record.Name, len);
}

void SetRecordName(INDATA& record, std::string_view name) {
    const std::size_t len = std::min(name.size(), kMaxNameLength);
    std::memcpy(record.Name, name.data(), len);
    record.Name[len] = '\0';
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char ch : latin1) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            utf8 += ch;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

bool Utf8ToLatin1(std::string_view utf8, std::string& latin1) {
    latin1.clear();
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            latin1 += static_cast<char>(lead);
            continue;
        }
        // Up to U+00FF a character takes two bytes, 110000xx 10xxxxxx; anything longer or
        // malformed does not fit an 8-bit name.
        if ((lead & 0xFE) != 0xC2 || i + 1 >= utf8.size())
            return false;
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        if ((next & 0xC0) != 0x80)
            return false;
        latin1 += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
        ++i;
    }
    return true;
}

namespace {

// The length of the UTF-8 sequence a lead byte starts, and the bits it carries; 0 for a
// byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
}

}  // namespace

std::optional<std::string> Latin1NameProblem(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = SequenceLength(lead);
        if (length == 0 || i + length > utf8.size())
            return std::string("is not UTF-8 text");
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::string("is not UTF-8 text");
            code = (code << 6) | (next & 0x3F);
        }
        if (code > 0xFF) {
            char number[16];
            std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
            return "holds '" + std::string(utf8.substr(i, length)) + "' (" + number +
                   "), which an engine name cannot hold (Latin-1 only)";
        }
        i += length;
    }
    return std::nullopt;
}
