// The terminal's character set from the locale, and the conversions between it, the
// program's UTF-8 and the record's Latin-1.
#include "cli/TerminalText.h"

#include <langinfo.h>
#include <locale.h>

#include "library/Record.h"

// newlocale with "" reads the environment's locale, but it is never installed, so the program's
// own number formatting stays as it was. When newlocale fails, UTF-8 is assumed.
std::string TerminalCodeset() {
    // The user's locale is asked without becoming the program's: numbers keep their '.'.
    const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return "UTF-8";
    // The codeset string belongs to the locale, so it is copied into a std::string before
    // freelocale releases it.
    std::string codeset = ::nl_langinfo_l(CODESET, user);
    ::freelocale(user);
    return codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset.empty() ? "UTF-8" : codeset;
}

bool IsUtf8Codeset(std::string_view codeset) {
    // Only these four spellings count as UTF-8. Any other name, such as "Utf-8", goes through
    // ConvertText instead.
    return codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
}

// Returns no problem with `latin1` filled, or a problem text. Text that does not convert from
// `codeset` is kept byte for byte. Otherwise a true result from Utf8ToLatin1 means success: for
// example, 0xE9 typed in ISO-8859-1 becomes C3 A9 in UTF-8 and then 0xE9 again.
std::optional<std::string> NameFromTerminal(std::string_view typed, const std::string& codeset, std::string& latin1) {
    const std::optional<std::string> utf8 = ConvertText(typed, codeset, "UTF-8");
    if (!utf8) {
        latin1 = std::string(typed);
        return std::nullopt;
    }
    if (Utf8ToLatin1(*utf8, latin1))
        return std::nullopt;
    return "'" + *utf8 + "' " + Latin1NameProblem(*utf8).value_or("is not UTF-8 text");
}

std::string Utf8ToTerminal(std::string_view utf8, const std::string& codeset) {
    if (IsUtf8Codeset(codeset))
        return std::string(utf8);
    if (std::optional<std::string> text = ConvertText(utf8, "UTF-8", codeset))
        return *text;
    // Character by character, so that only what the terminal lacks is lost.
    std::string text;
    // This fallback is reached only when the whole text fails to convert. Each character is the
    // lead byte plus its following continuation bytes (10xxxxxx): "é", C3 A9, gives length 2.
    // Every step advances at least one byte.
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        while (i + length < utf8.size() && (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80) ++length;
        text += ConvertText(utf8.substr(i, length), "UTF-8", codeset).value_or("?");
        i += length;
    }
    return text;
}

// Writes whatever is still held, even a character cut short, so nothing is silently dropped.
TTerminalStreambuf::~TTerminalStreambuf() {
    Flush(true);
}

// Held text is converted and written first, so output order is kept when later writes start
// bypassing conversion.
void TTerminalStreambuf::Raw() {
    Flush(true);
    m_raw = true;
}

// Single characters go through xsputn, so they are held the same way as longer writes.
TTerminalStreambuf::int_type TTerminalStreambuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize TTerminalStreambuf::xsputn(const char* text, std::streamsize count) {
    if (m_raw)
        return m_target.sputn(text, count);
    m_held.append(text, static_cast<std::size_t>(count));
    Flush(false);
    return count;
}

// Only whole characters are written here; a partial one stays held across the sync.
int TTerminalStreambuf::sync() {
    Flush(false);
    return m_target.pubsync();
}

// Example: "A" E2 82 is held, two of the three bytes of "€". The loop steps back over 82 and stops
// at E2, leaving lead = 2. E2 needs 3 bytes but only 2 are held, so end becomes 1: "A" is written
// and E2 82 wait for AC.
void TTerminalStreambuf::Flush(bool all) {
    std::size_t end = m_held.size();
    if (!all) {
        // A character cut by the end of a write waits for the rest of its bytes.
        std::size_t lead = end;
        while (lead > 0 && end - lead < 4 && (static_cast<unsigned char>(m_held[lead - 1]) & 0xC0) == 0x80) --lead;
        if (lead > 0) {
            const auto byte = static_cast<unsigned char>(m_held[lead - 1]);
            const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            if (end - (lead - 1) < length)
                end = lead - 1;
        }
    }
    // Nothing whole has arrived yet, so the held bytes stay as they are.
    if (end == 0)
        return;
    const std::string text = Utf8ToTerminal(std::string_view(m_held).substr(0, end), m_codeset);
    m_target.sputn(text.data(), static_cast<std::streamsize>(text.size()));
    // Only the written prefix is removed; any held partial character remains for the next write.
    m_held.erase(0, end);
}
