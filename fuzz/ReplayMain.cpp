// Replays the fuzz target over the files given: each file whole and cut at the lengths where
// a reader goes wrong (empty, one byte, one byte short of a record, a record and a byte,
// half the file). The target traps on any broken check, so a failure ends the program.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "library/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    std::size_t inputs = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        const std::size_t record = sizeof(INDATA);
        const std::set<std::size_t> lengths = {
            0, 1, record - 1, record, record + 1, bytes.size() / 2, bytes.size()};
        for (const std::size_t length : lengths) {
            if (length > bytes.size())
                continue;
            LLVMFuzzerTestOneInput(bytes.data(), length);
            ++inputs;
        }
    }
    std::printf("%zu inputs replayed\n", inputs);
    return inputs > 0 ? 0 : 1;
}
