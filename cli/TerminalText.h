// The command line's edge with the terminal: the character set the locale says the terminal
// speaks, engine names typed in it made the record's Latin-1, and the program's UTF-8 text
// written in it.
#pragma once

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "base/TextConversion.h"

// The character set of the locale's character type (LC_ALL, LC_CTYPE, LANG) as
// nl_langinfo(CODESET) names it: "UTF-8", "ISO-8859-1", ... The ASCII of the C and POSIX
// locales is taken as UTF-8, of which it is a part: ASCII reads the same, and UTF-8 typed
// where no locale is set still reads as typed.
std::string TerminalCodeset();
bool IsUtf8Codeset(std::string_view codeset);

// An engine name as typed in `codeset` made the record's Latin-1 bytes; the problem when it
// holds a character Latin-1 lacks ("'Łódź' holds 'Ł' (U+0141), which an engine name cannot
// hold (Latin-1 only)"). Bytes that are no text of `codeset` are taken as the Latin-1 bytes
// they are, as a script passes a stored name on.
std::optional<std::string> NameFromTerminal(std::string_view typed, const std::string& codeset, std::string& latin1);

// UTF-8 text as `codeset` writes it; a character it lacks becomes '?'.
std::string Utf8ToTerminal(std::string_view utf8, const std::string& codeset);

// Passes the program's UTF-8 text on to another stream buffer in the terminal's character set,
// each character once it is whole (a write may end inside one). Passed on as it is once Raw()
// is called: JSON is UTF-8 whatever the terminal.
class TTerminalStreambuf : public std::streambuf {
  public:
    TTerminalStreambuf(std::streambuf& target, std::string codeset) : m_target(target), m_codeset(std::move(codeset)) {}
    ~TTerminalStreambuf() override;
    TTerminalStreambuf(const TTerminalStreambuf&) = delete;
    TTerminalStreambuf& operator=(const TTerminalStreambuf&) = delete;
    void Raw();

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    // Writes what is held up to its last whole character (all of it when `all`).
    void Flush(bool all);

    std::streambuf& m_target;
    std::string m_codeset;
    std::string m_held;
    bool m_raw = false;
};

// A stream's text passed through a TTerminalStreambuf for as long as this lives; the stream
// is the same object throughout.
class TTerminalStream {
  public:
    TTerminalStream(std::ostream& stream, const std::string& codeset)
        : m_stream(stream), m_original(*stream.rdbuf()), m_text(m_original, codeset) {
        m_stream.rdbuf(&m_text);
    }
    ~TTerminalStream() { m_stream.rdbuf(&m_original); }  // m_text then writes what it holds
    TTerminalStream(const TTerminalStream&) = delete;
    TTerminalStream& operator=(const TTerminalStream&) = delete;
    TTerminalStreambuf& Text() { return m_text; }

  private:
    std::ostream& m_stream;
    std::streambuf& m_original;
    TTerminalStreambuf m_text;
};
