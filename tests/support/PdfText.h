// The text of a PDF as poppler-utils read it back (pdftotext, pdfinfo, pdffonts): what a
// reader selecting or searching the file finds.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "tests/support/TextLines.h"

namespace testsupport {

// What a shell command prints on its standard output; empty when it cannot be run.
inline std::string CommandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    if (!pipe)
        return text;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        text.append(buffer.data(), n);
    return text;
}

inline bool HasPdfTools() {
    return !CommandOutput("command -v pdftotext && command -v pdfinfo && command -v pdffonts").empty();
}

inline std::string ShellQuoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Runs of blanks as one space, each line trimmed, blank lines dropped: the columns of a
// page as one line each.
inline std::string Squeezed(const std::string& text) {
    std::string squeezed;
    for (const std::string& line : Lines(text)) {
        std::string one = std::regex_replace(line, std::regex("[ \\t]+"), " ");
        one = std::regex_replace(one, std::regex("^ | $"), "");
        if (!one.empty())
            squeezed += one + '\n';
    }
    return squeezed;
}

// The text of page `page` (from 1) as pdftotext lays it out, squeezed; of the band from
// `left` points, `width` wide, when width is given; of every page when page is 0.
inline std::string PdfPageText(const std::filesystem::path& pdf, int page, int left = 0, int width = 0) {
    const std::string p = std::to_string(page);
    const std::string pages = page == 0 ? std::string() : " -f " + p + " -l " + p;
    const std::string crop = width == 0 ? std::string()
                                        : " -r 72 -x " + std::to_string(left) + " -y 0 -W " + std::to_string(width) +
                                              " -H 900";
    return Squeezed(CommandOutput("pdftotext -layout" + crop + pages + " " + ShellQuoted(pdf) + " - 2>/dev/null"));
}

// The value of a line of pdfinfo: "Pages:" gives "5", "Page size:" "595 x 842 pts (A4)".
inline std::string PdfInfo(const std::filesystem::path& pdf, const std::string& key) {
    for (const std::string& line : Lines(CommandOutput("pdfinfo " + ShellQuoted(pdf) + " 2>/dev/null")))
        if (line.rfind(key, 0) == 0) {
            const std::vector<std::string> value = Lines(Squeezed(line.substr(key.size())));
            return value.empty() ? std::string() : value.front();
        }
    return {};
}

}  // namespace testsupport
