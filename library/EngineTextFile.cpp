// Reading and writing the engine library's text files, every failure told with its reason.
#include "library/EngineTextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/Errors.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void Fail(const char* what, const std::filesystem::path& file, int error) {
    throw FileError(std::string(what) + " '" + file.string() + "': " + std::strerror(error));
}

}  // namespace

TTextFormat TextFormatOfFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    for (char& ch : extension)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return extension == ".json" ? TTextFormat::Json : TTextFormat::Csv;
}

std::string ReadTextFile(const std::filesystem::path& file) {
    FilePtr in{std::fopen(file.c_str(), "rb")};
    if (!in)
        Fail("Failed to open", file, errno);
    std::string text;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) text.append(buffer, count);
    // A folder opens for reading on Linux and fails at the first read (EISDIR).
    if (std::ferror(in.get()))
        Fail("Failed to read", file, errno);
    return text;
}

void WriteTextFile(const std::filesystem::path& file, const std::string& text) {
    FilePtr out{std::fopen(file.c_str(), "wb")};
    if (!out)
        Fail("Failed to write", file, errno);
    if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size() || std::fflush(out.get()) != 0)
        Fail("Failed to write", file, errno);
    if (std::fclose(out.release()) != 0)
        Fail("Failed to write", file, errno);
}
