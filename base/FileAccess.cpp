// Write checks through stat and the effective user's access rights.
#include "base/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Errors.h"

namespace fs = std::filesystem;

std::string WriteFailure(const fs::path& file, int error) {
    return "Failed to write '" + file.string() + "': " + std::strerror(error);
}

namespace {

// 0 when the effective user may do `mode` on `path`, else why not.
int AccessError(const fs::path& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

int WriteObstacle(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode) ? EISDIR : AccessError(file, W_OK);
    if (errno != ENOENT)
        return errno;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (::stat(folder.c_str(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    return AccessError(folder, W_OK | X_OK);
}

void RequireWritable(const fs::path& file) {
    if (const int error = WriteObstacle(file); error != 0)
        throw FileError(WriteFailure(file, error));
}
