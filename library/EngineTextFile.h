// The engine library's text files on disk: the format a file name tells, reading a whole
// file and writing one, each failure a FileError naming the file and the system's reason.
#pragma once

#include <filesystem>
#include <string>

#include "library/EngineText.h"

// JSON for a name ending in ".json" (any case), else CSV.
TTextFormat TextFormatOfFile(const std::filesystem::path& file);

// The whole file as it is; "Failed to open 'FILE': reason" or "Failed to read 'FILE': reason".
std::string ReadTextFile(const std::filesystem::path& file);

// Creates or truncates the file and writes the text; "Failed to write 'FILE': reason" when
// it cannot be opened, written, flushed or closed.
void WriteTextFile(const std::filesystem::path& file, const std::string& text);
