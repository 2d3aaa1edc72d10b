// The command-line examples of the Markdown documents: the indented blocks that run
// build/release/bin/steamcard-cli, read as a reader would type them, and the output they
// show compared with what the program prints.
#pragma once

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline constexpr const char* kDocProgram = "build/release/bin/steamcard-cli";

// One command of an example: the variables set for it, its arguments after the program's
// name, and the lines the document shows as its output (none when it shows none).
struct DocCommand {
    int line = 0;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> args;
    std::vector<std::string> shown;
};

// One indented block of a document that holds commands; they run in order in one folder.
struct DocExample {
    std::string file;
    int line = 0;
    std::vector<DocCommand> commands;
    // Lines that look like a command of the program without its path (a prompt "$ ", or
    // steamcard-cli where no output is shown), which no test could run as written.
    std::vector<std::string> unrunnable;
};

// A failing case names its block by file and line.
inline void PrintTo(const DocExample& example, std::ostream* os) {
    *os << example.file << ":" << example.line;
}

inline bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

inline std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) text.pop_back();
    return text;
}

// Splits a command line into words as a POSIX shell does for the quoting the documents
// use: blanks separate, double and single quotes group, a backslash escapes one character.
inline std::vector<std::string> ShellWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '\\' && quote == '"' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
                word += text[++i];
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// A word NAME=VALUE that sets a variable for the command after it.
inline bool IsAssignment(const std::string& word) {
    const std::size_t eq = word.find('=');
    if (eq == 0 || eq == std::string::npos)
        return false;
    for (std::size_t i = 0; i < eq; ++i) {
        const char c = word[i];
        if (!(c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (i > 0 && c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The command of a block's line, without a leading "$ " prompt and the variables set for it;
// empty when the line runs no command.
inline std::string CommandText(const std::string& line) {
    std::string text = StartsWith(line, "$ ") ? line.substr(2) : line;
    while (true) {
        const std::size_t space = text.find(' ');
        if (space == std::string::npos || !IsAssignment(text.substr(0, space)))
            break;
        text = text.substr(space + 1);
    }
    return text;
}

// The examples of one document's text, named after `file`.
inline std::vector<DocExample> ParseDocExamples(const std::string& file, const std::string& markdown) {
    std::vector<std::string> lines;
    std::istringstream in(markdown);
    for (std::string line; std::getline(in, line);) lines.push_back(TrimRight(line));

    std::vector<DocExample> examples;
    std::size_t i = 0;
    while (i < lines.size()) {
        const bool opens = StartsWith(lines[i], "    ") && (i == 0 || lines[i - 1].empty());
        if (!opens) {
            ++i;
            continue;
        }
        DocExample example;
        example.file = file;
        example.line = static_cast<int>(i) + 1;
        std::vector<std::pair<std::string, std::string>> exported;
        bool command = false;
        for (; i < lines.size() && (lines[i].empty() || StartsWith(lines[i], "    ")); ++i) {
            if (lines[i].empty())
                continue;
            const std::string text = lines[i].substr(4);
            const std::string run = CommandText(text);
            if (StartsWith(text, "export ") && IsAssignment(text.substr(7))) {
                const std::string assignment = text.substr(7);
                const std::size_t eq = assignment.find('=');
                exported.emplace_back(assignment.substr(0, eq), assignment.substr(eq + 1));
                command = false;
            } else if (run == kDocProgram || StartsWith(run, std::string(kDocProgram) + " ")) {
                DocCommand cmd;
                cmd.line = static_cast<int>(i) + 1;
                cmd.env = exported;
                std::string whole = text;
                while (!whole.empty() && whole.back() == '\\' && i + 1 < lines.size()) {
                    whole.pop_back();
                    ++i;
                    whole += ' ' + lines[i].substr(std::min<std::size_t>(4, lines[i].size()));
                }
                std::vector<std::string> words = ShellWords(StartsWith(whole, "$ ") ? whole.substr(2) : whole);
                std::size_t w = 0;
                for (; w < words.size() && IsAssignment(words[w]); ++w) {
                    const std::size_t eq = words[w].find('=');
                    cmd.env.emplace_back(words[w].substr(0, eq), words[w].substr(eq + 1));
                }
                cmd.args.assign(words.begin() + static_cast<std::ptrdiff_t>(w) + 1, words.end());
                example.commands.push_back(std::move(cmd));
                command = true;
            } else if (StartsWith(text, "$ ") || (!command && StartsWith(run, "steamcard-cli "))) {
                example.unrunnable.push_back(file + ":" + std::to_string(i + 1) + ": " + text);
            } else if (command) {
                example.commands.back().shown.push_back(text);
            }
        }
        if (!example.commands.empty() || !example.unrunnable.empty())
            examples.push_back(std::move(example));
    }
    return examples;
}

inline std::vector<DocExample> ReadDocExamples(const std::string& root, const std::string& file) {
    std::ifstream in(root + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseDocExamples(file, text.str());
}

// Whether `text` holds the pieces of `pattern` between its "..." in order, the first at its
// start and the last at its end.
inline bool MatchesElided(const std::string& pattern, const std::string& text) {
    std::vector<std::string> pieces;
    for (std::size_t from = 0;;) {
        const std::size_t dots = pattern.find("...", from);
        pieces.push_back(pattern.substr(from, dots == std::string::npos ? std::string::npos : dots - from));
        if (dots == std::string::npos)
            break;
        from = dots + 3;
    }
    if (pieces.size() == 1)
        return pattern == text;
    if (!StartsWith(text, pieces.front()))
        return false;
    std::size_t at = pieces.front().size();
    for (std::size_t p = 1; p + 1 < pieces.size(); ++p) {
        const std::size_t found = text.find(pieces[p], at);
        if (found == std::string::npos)
            return false;
        at = found + pieces[p].size();
    }
    const std::string& last = pieces.back();
    return text.size() >= at + last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0;
}

inline std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            out += c;
    return out;
}

// Whether the program's output holds what the document shows. A JSON object shown wrapped
// over lines is compared without its blanks; other output line by line, each line shown
// (a line "..." stands for any lines) found in order among the printed ones, standard
// output first, then standard error. Returns the first line shown that is not found.
inline std::optional<std::string> MissingShownLine(const std::vector<std::string>& shown, const std::string& out,
                                                   const std::string& err) {
    if (shown.empty())
        return std::nullopt;
    if (StartsWith(shown.front(), "{")) {
        std::string joined;
        for (const std::string& line : shown) joined += line;
        if (MatchesElided(WithoutBlanks(joined), WithoutBlanks(out)))
            return std::nullopt;
        return shown.front();
    }
    std::vector<std::string> printed;
    for (const std::string* stream : {&out, &err}) {
        std::istringstream in(*stream);
        for (std::string line; std::getline(in, line);) printed.push_back(TrimRight(line));
    }
    std::size_t at = 0;
    for (const std::string& line : shown) {
        if (line == "...")
            continue;
        while (at < printed.size() && !MatchesElided(line, printed[at])) ++at;
        if (at == printed.size())
            return line;
        ++at;
    }
    return std::nullopt;
}

}  // namespace testsupport
