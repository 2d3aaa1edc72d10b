// The manual page steamcard-cli(1), built from the same texts as --help.
#pragma once

#include <string>

// The page in roff (man macros): the program's and each command's --help text, verbatim,
// with the sections a manual page has (synopsis, exit status, files, examples).
std::string CliManPage();

// Text as roff shows it literally: backslashes escaped, no line taken for a request.
std::string RoffLiteral(const std::string& text);
