// Whether a file the user named can be written, found before the work that fills it, and
// the message of a file that could not be, with the system's reason.
#pragma once

#include <filesystem>
#include <string>

// "Failed to write 'FILE': <the system's reason for `error`>" ("Permission denied").
std::string WriteFailure(const std::filesystem::path& file, int error);

// The errno that creating or overwriting `file` would meet, found without touching it:
// ENOENT or ENOTDIR when its folder is missing, EACCES or EROFS when the folder (or the
// file there) cannot be written, EISDIR when it names a folder; 0 when it can be written.
int WriteObstacle(const std::filesystem::path& file);

// Throws FileError (WriteFailure) when WriteObstacle(file) is not 0.
void RequireWritable(const std::filesystem::path& file);
