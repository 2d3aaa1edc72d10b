// A fresh temporary file beside a library file, for rewriting it atomically: the new bytes
// go to the temporary file, which is synced and renamed over the old one (a rename only
// replaces files on the same file system).
#pragma once

#include <optional>
#include <string>

struct TTempFile {
    std::string path;
    int fd = -1;     // -1 on failure
    int error = 0;   // errno of the failure
};

// Creates "<fileName>.tmp<pid>_<n>", a name no file has, for writing.
TTempFile CreateTemporaryBeside(const std::string& fileName);

// Replaces `fileName` with `bytes` through a temporary file beside it, synced before the
// rename; the new file takes the old one's permissions. On failure the old file keeps its
// bytes, the temporary file is removed, and the step and the system's reason are returned:
// "cannot replace it: Permission denied".
std::optional<std::string> ReplaceFileWith(const std::string& fileName, const std::string& bytes);
