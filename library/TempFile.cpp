// Temporary files beside a library file and the atomic replacement through one.
#include "library/TempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

TTempFile CreateTemporaryBeside(const std::string& fileName) {
    static unsigned serial = 0;
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        std::string path = fileName + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return {path, fd, 0};
        err = errno;
    }
    return {std::string(), -1, err};
}

namespace {

std::string Step(const char* step, int error) {
    return std::string(step) + ": " + std::strerror(error);
}

// Writes all of `bytes` to `fd`, syncs and closes it; the step that failed, or none.
std::optional<std::string> WriteAll(int fd, const std::string& fileName, const std::string& bytes) {
    struct stat old {};
    std::optional<std::string> error;
    if (::stat(fileName.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = Step("cannot set the permissions of the new file", errno);
    for (std::size_t done = 0; !error && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = Step("cannot write the new file", n < 0 ? errno : ENOSPC);
        else
            done += static_cast<std::size_t>(n);
    }
    if (!error && ::fsync(fd) != 0)
        error = Step("cannot flush the new file to disk", errno);
    if (::close(fd) != 0 && !error)
        error = Step("cannot close the new file", errno);
    return error;
}

}  // namespace

std::optional<std::string> ReplaceFileWith(const std::string& fileName, const std::string& bytes) {
    const TTempFile temp = CreateTemporaryBeside(fileName);
    if (temp.fd < 0)
        return Step("cannot create a temporary file in its folder", temp.error);
    std::optional<std::string> error = WriteAll(temp.fd, fileName, bytes);
    if (!error && std::rename(temp.path.c_str(), fileName.c_str()) != 0)
        error = Step("cannot replace it", errno);
    if (error)
        ::unlink(temp.path.c_str());
    return error;
}
