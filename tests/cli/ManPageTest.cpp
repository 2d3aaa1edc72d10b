// The manual page: every command and option of --help is in it, wrapped to the page, and
// its verbatim texts can never be taken for roff requests or escapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/ManPage.h"
#include "tests/support/TextLines.h"

namespace {

std::string Help(std::vector<std::string> args) {
    args.insert(args.begin(), "steamcard-cli");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    EXPECT_EQ(RunCli(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
    return out.str();
}

// The text a line of the page shows: roff's escapes of the verbatim text undone.
std::string Shown(const std::string& roffLine) {
    std::string shown;
    for (std::size_t i = 0; i < roffLine.size(); ++i) {
        if (roffLine[i] == '\\' && i + 1 < roffLine.size()) {
            const char escape = roffLine[++i];
            if (escape == '-')
                shown += '-';
            else if (escape == 'e')
                shown += '\\';
            continue;  // \& shows nothing
        }
        shown += roffLine[i];
    }
    return shown;
}

// The words of a text, one space between each two.
std::string Words(const std::string& text) {
    std::istringstream in(text);
    std::string words, word;
    while (in >> word) words += (words.empty() ? "" : " ") + word;
    return words;
}

TEST(ManPage, HoldsEveryHelpTextLineWrappedToThePage) {
    const std::string page = CliManPage();
    const std::string pageWords = Words(Shown(page));
    for (const auto& args :
         {std::vector<std::string>{"--help"}, {"list", "--help"}, {"run", "--help"}, {"events", "--help"}}) {
        for (const std::string& line : testsupport::Lines(Help(args)))
            EXPECT_NE(pageWords.find(Words(line)), std::string::npos) << args[0] << ": " << line;
    }
    for (const char* section :
         {".SH NAME", ".SH SYNOPSIS", ".SH EXIT STATUS", ".SH FILES", ".SH EXAMPLES", ".SH SEE ALSO"})
        EXPECT_NE(page.find(std::string("\n") + section + "\n"), std::string::npos) << section;
    EXPECT_EQ(page.find(".TH STEAMCARD\\-CLI 1 \"\""), std::string::npos) << "the page is undated";

    // Verbatim lines are not filled by roff: each must fit the page as it stands.
    bool verbatim = false;
    for (const std::string& line : testsupport::Lines(page)) {
        if (line == ".nf" || line == ".fi") {
            verbatim = line == ".nf";
        } else if (verbatim) {
            EXPECT_LE(Shown(line).size(), kManTextWidth) << line;
        }
    }
}

// Every option that takes speeds says their unit in both systems, in --help and the page.
TEST(ManPage, SpeedOptionsSayTheirUnitsInBothSystems) {
    const std::string pageWords = Words(Shown(CliManPage()));
    const struct {
        const char* command;
        const char* option;
    } cases[] = {
        {"run", "-s,--speed"}, {"sweep", "--speeds"},    {"compare", "--speeds"},
        {"study", "--speeds"}, {"envelope", "--speeds"}, {"optimise", "--duty"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = testsupport::Lines(Help({c.command, "--help"}));
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            const std::size_t at = l.find(c.option);
            return at != std::string::npos && at == l.find_first_not_of(' ');
        });
        ASSERT_NE(line, lines.end()) << c.command << ' ' << c.option;
        for (const char* unit : {"mph", "km/h", "rev/min"})
            EXPECT_NE(line->find(unit), std::string::npos) << c.command << ": " << *line;
        EXPECT_NE(pageWords.find(Words(*line)), std::string::npos) << c.command << ": " << *line;
    }
}

TEST(ManPage, WrapsLongLinesUnderTheirDescription) {
    const struct {
        const char* text;
        std::size_t width;
        const char* wrapped;
    } cases[] = {
        {"short line\n", 20, "short line\n"},
        {"  -s,--speed FLOAT  Speed of the engine in mph\n", 30,
         "  -s,--speed FLOAT  Speed of\n                    the engine\n                    in mph\n"},
        {"  a paragraph that runs on past the width\n  and on\nnext", 20,
         "  a paragraph that\n  runs on past the\n  width and on\nnext"},
        {"a line that fits\nthe next line\n", 20, "a line that fits\nthe next line\n"},
        {"a sentence that ends here.\nNext", 20, "a sentence that ends\nhere.\nNext"},
        {"word averyveryverylongword end\n", 10, "word\naveryveryverylongword\nend\n"},
        {"  -x  averyveryverylongword\n", 10, "  -x  averyveryverylongword\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapHelp(c.text, c.width), c.wrapped) << c.text;
}

TEST(ManPage, LiteralTextIsEscaped) {
    const struct {
        const char* text;
        const char* roff;
    } cases[] = {
        {"plain", "plain"},
        {"--json", "\\-\\-json"},
        {"a\\b", "a\\eb"},
        {".starts with a dot\n'and a quote", "\\&.starts with a dot\n\\&'and a quote"},
        {"mid. line 'quote'", "mid. line 'quote'"},
    };
    for (const auto& c : cases) EXPECT_EQ(RoffLiteral(c.text), c.roff) << c.text;
}

}  // namespace
