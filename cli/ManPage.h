// The manual page steamcard-cli(1), built from the same texts as --help.
#pragma once

#include <cstddef>
#include <string>

// The page in roff (man macros): the program's and each command's --help text, verbatim,
// with the sections a manual page has (synopsis, exit status, files, examples).
std::string CliManPage();

// Text as roff shows it literally: backslashes escaped, no line taken for a request.
std::string RoffLiteral(const std::string& text);

// The columns a line of the page's verbatim text may fill: a page shown 80 columns wide
// has 78 for its text, less the 7 its sections are indented.
inline constexpr std::size_t kManTextWidth = 71;

// The text with every line longer than `width` broken at spaces, the continuation lines
// indented to the line's description column (an option's text) or to its indentation.
std::string WrapHelp(const std::string& text, std::size_t width = kManTextWidth);
