// libFuzzer target for the engine file reader: the input is written as an engine file,
// loaded and searched; every whole record must load and every name stop at byte 29.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Dialogs.h"
#include "library/Shed.h"

namespace {

// One file per fuzzing process, beside the other temporary files; removed after each
// input, since libFuzzer ends without running exit handlers.
const std::string& FuzzFilePath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/steamcard_fuzz_" + std::to_string(::getpid()) +
               ".dat";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = FuzzFilePath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        __builtin_trap();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        __builtin_trap();
    if (std::fclose(f) != 0)
        __builtin_trap();

    TCollectedMessages messages;
    TShed shed(path, messages);
    std::string lastName;
    std::size_t names = 0;
    const int count = shed.ReadAll([&](const std::string& name) {
        if (name.size() > kMaxNameLength)
            __builtin_trap();
        lastName = name;
        ++names;
    });
    if (count < 0 || static_cast<std::size_t>(count) != size / sizeof(INDATA) ||
        names != static_cast<std::size_t>(count))
        __builtin_trap();

    INDATA found{};
    shed.FindEngine(lastName, found);
    if (count > 0 && RecordName(found) != lastName)
        __builtin_trap();
    shed.FindEngine(std::string(40, '\x7f'), found);
    std::remove(path.c_str());
    return 0;
}
