// What export, import and show share: the text format of a file, told by --format or by
// the file name's extension.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "library/EngineText.h"

// --format csv|json; empty when not given.
CLI::Option* AddFormatOption(CLI::App& command, std::string& format);
// The format given, else the one of the file name (".json" is JSON), else CSV.
TTextFormat TextFormat(const std::string& format, const std::string& fileName);
