// The terminal's edge in each character set it may speak: names typed become the record's
// Latin-1 or are refused naming the character, and the program's UTF-8 is written as the
// terminal shows it, whole characters only, JSON untouched.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/TerminalText.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TestNaming.h"

namespace {

struct TypedCase {
    std::string name;
    std::string codeset;
    std::string typed;
    std::string latin1;   // the name stored, when taken
    std::string problem;  // the refusal, when refused
};

class NameTyped : public ::testing::TestWithParam<TypedCase> {};

TEST_P(NameTyped, IsTheRecordsLatin1OrRefusedNamingTheCharacter) {
    const TypedCase& c = GetParam();
    std::string latin1 = "left over";
    const std::optional<std::string> problem = NameFromTerminal(c.typed, c.codeset, latin1);
    if (c.problem.empty()) {
        EXPECT_EQ(problem, std::nullopt);
        EXPECT_EQ(latin1, c.latin1);
    } else {
        EXPECT_EQ(problem, c.problem);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codesets, NameTyped,
    ::testing::Values(
        TypedCase{"AsciiInUtf8", "UTF-8", "GWR Castle 4-6-0", "GWR Castle 4-6-0", ""},
        TypedCase{"AcuteInUtf8", "UTF-8", "Locomotive \u00e9", "Locomotive \xE9", ""},
        TypedCase{"SharpSAndCapitalsInUtf8", "UTF-8", "\u00c9TOILE Stra\u00dfe", "\xC9TOILE Stra\xDF" "e", ""},
        TypedCase{"LastOfLatin1InUtf8", "UTF-8", "\u00ff", "\xFF", ""},
        TypedCase{"EuroInUtf8", "UTF-8", "Mill \u20ac", "",
                  "'Mill \u20ac' holds '\u20ac' (U+20AC), which an engine name cannot hold (Latin-1 only)"},
        TypedCase{"FirstOfSeveralNamed", "UTF-8", "\u0141\u00f3d\u017a", "",
                  "'\u0141\u00f3d\u017a' holds '\u0141' (U+0141), which an engine name cannot hold (Latin-1 only)"},
        TypedCase{"BeyondTheBasicPlane", "UTF-8", "Loco \U0001F682", "",
                  "'Loco \U0001F682' holds '\U0001F682' (U+1F682), which an engine name cannot hold (Latin-1 only)"},
        // A script passing on the stored bytes, which are no UTF-8.
        TypedCase{"StoredBytesInUtf8", "UTF-8", "Caf\xE9 engine", "Caf\xE9 engine", ""},
        TypedCase{"AcuteInLatin1", "ISO-8859-1", "Locomotive \xE9", "Locomotive \xE9", ""},
        TypedCase{"AcuteInLatin2", "ISO-8859-2", "\xB3\xF3" "d\xBC", "",
                  "'\u0142\u00f3d\u017a' holds '\u0142' (U+0142), which an engine name cannot hold (Latin-1 only)"},
        // Latin-9 has the euro sign where Latin-1 has the currency sign.
        TypedCase{"EuroInLatin9", "ISO-8859-15", "Mill \xA4", "",
                  "'Mill \u20ac' holds '\u20ac' (U+20AC), which an engine name cannot hold (Latin-1 only)"}),
    testsupport::CaseName());

struct ShownCase {
    std::string name;
    std::string codeset;
    std::vector<std::string> pieces;  // written one after the other
    std::string shown;
};

class TextShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(TextShown, IsWrittenInTheTerminalsCharacterSet) {
    const ShownCase& c = GetParam();
    std::ostringstream target;
    {
        TTerminalStreambuf terminal(*target.rdbuf(), c.codeset);
        std::ostream out(&terminal);
        for (const std::string& piece : c.pieces) out << piece;
    }
    EXPECT_EQ(target.str(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Codesets, TextShown,
    ::testing::Values(ShownCase{"Utf8AsItIs", "UTF-8", {"Locomotive \u00e9\n"}, "Locomotive \u00e9\n"},
                      ShownCase{"Latin1", "ISO-8859-1", {"Locomotive \u00e9\n", "Stra\u00dfe\n"},
                                "Locomotive \xE9\nStra\xDF" "e\n"},
                      ShownCase{"ACharacterCutBetweenWrites", "ISO-8859-1", {"Caf\xC3", "\xA9\n"}, "Caf\xE9\n"},
                      ShownCase{"NoLineEndAtTheEnd", "ISO-8859-1", {"\u00e9"}, "\xE9"},
                      ShownCase{"WhatTheTerminalLacksIsAQuestionMark", "ISO-8859-1", {"5 \u20ac, 6 \u00e9\n"},
                                "5 ?, 6 \xE9\n"},
                      ShownCase{"Latin9HasTheEuro", "ISO-8859-15", {"5 \u20ac\n"}, "5 \xA4\n"}),
    testsupport::CaseName());

// A progress line is shown as it is written, not at the next line end.
TEST(TerminalText, TextWithoutALineEndIsPassedOnAtOnce) {
    std::ostringstream target;
    TTerminalStreambuf terminal(*target.rdbuf(), "ISO-8859-1");
    std::ostream out(&terminal);
    out << "\r\u00e9 50 %";
    EXPECT_EQ(target.str(), "\r\xE9 50 %");
    out << "\xC3";
    EXPECT_EQ(target.str(), "\r\xE9 50 %");
    out << "\xA9";
    EXPECT_EQ(target.str(), "\r\xE9 50 %\xE9");
}

TEST(TerminalText, JsonIsWrittenAsTheUtf8ItIs) {
    std::ostringstream target;
    {
        TTerminalStreambuf terminal(*target.rdbuf(), "ISO-8859-1");
        std::ostream out(&terminal);
        out << "\u00e9 ";
        terminal.Raw();
        out << "{\"name\":\"\u00e9\"}\n";
    }
    EXPECT_EQ(target.str(), "\xE9 {\"name\":\"\u00e9\"}\n");
}

// The C and POSIX locales speak ASCII, a part of UTF-8: a name typed in UTF-8 still reads.
struct LocaleCase {
    std::string name;
    std::string locale;
    std::string codeset;
};

class TerminalLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(TerminalLocale, GivesItsCodeset) {
    const LocaleCase& c = GetParam();
    testsupport::ScopedVariable all("LC_ALL", c.locale);
    EXPECT_EQ(TerminalCodeset(), c.codeset);
}

INSTANTIATE_TEST_SUITE_P(Locales, TerminalLocale,
                         ::testing::Values(LocaleCase{"Utf8", "C.UTF-8", "UTF-8"}, LocaleCase{"C", "C", "UTF-8"},
                                           LocaleCase{"Posix", "POSIX", "UTF-8"}),
                         testsupport::CaseName());

}  // namespace
