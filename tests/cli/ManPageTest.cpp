// The manual page: every command and option of --help is in it, and its verbatim texts
// can never be taken for roff requests or escapes.
#include <gtest/gtest.h>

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

TEST(ManPage, HoldsEveryHelpTextLineForLine) {
    const std::string page = CliManPage();
    for (const auto& args :
         {std::vector<std::string>{"--help"}, {"list", "--help"}, {"run", "--help"}, {"events", "--help"}}) {
        for (const std::string& line : testsupport::Lines(Help(args)))
            EXPECT_NE(page.find(RoffLiteral(line) + "\n"), std::string::npos) << args[0] << ": " << line;
    }
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH EXIT STATUS", ".SH FILES", ".SH EXAMPLES"})
        EXPECT_NE(page.find(std::string("\n") + section + "\n"), std::string::npos) << section;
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
