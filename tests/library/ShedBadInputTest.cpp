// The engine store on files of random bytes: any length, names without a NUL, doubles
// that are NaN or infinite. Every whole record loads, names stop at byte 29, and a
// found record saves back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "library/Shed.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/ScriptedMessages.h"

using namespace libtest;

namespace {

// Offsets of the doubles of a record.
constexpr std::size_t kDoubleOffsets[] = {36,  44,  52,  60,  68,  76,  84,  92, 100,
                                          108, 116, 124, 132, 140, 152, 160, 168};

std::vector<char> RandomEngineFile(std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> records(0, 12);
    std::uniform_int_distribution<int> tail(0, 199);
    std::bernoulli_distribution half(0.5);
    std::size_t length = records(rng) * sizeof(INDATA);
    if (half(rng))
        length += tail(rng);
    std::vector<char> bytes(length);
    for (char& b : bytes) b = static_cast<char>(byte(rng));

    const double odd[] = {
        std::numeric_limits<double>::quiet_NaN(),     -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::signaling_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),     std::numeric_limits<double>::denorm_min()};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(odd) - 1);
    for (std::size_t start = 0; start + sizeof(INDATA) <= length; start += sizeof(INDATA)) {
        if (half(rng)) {
            for (std::size_t offset : kDoubleOffsets) std::memcpy(&bytes[start + offset], &odd[pick(rng)], 8);
        }
        // Short names, so that several records share one and the search picks among them.
        if (half(rng)) {
            const char name[] = {static_cast<char>('a' + byte(rng) % 3), '\0'};
            std::memcpy(&bytes[start], name, 2);
        }
    }
    return bytes;
}

// The name of the record at `start` read straight from the bytes: up to the first NUL
// among the first 29 bytes.
std::string NameAt(const std::vector<char>& bytes, std::size_t start) {
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(start);
    return std::string(first, std::find(first, first + kMaxNameLength, '\0'));
}

TEST(ShedBadInput, RandomFilesLoadFindAndSave) {
    std::mt19937 rng(20240611);
    TempDir dir;
    const fs::path path = dir / "eng_cyl.dat";
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<char> bytes = RandomEngineFile(rng);
        WriteBytes(path, bytes);
        TScriptedMessages messages;
        TShed shed(path.string(), messages);
        std::vector<std::string> names;
        const int count = shed.ReadAll([&](const std::string& name) { names.push_back(name); });

        const std::size_t whole = bytes.size() / sizeof(INDATA);
        ASSERT_EQ(count, static_cast<int>(whole));
        ASSERT_EQ(names.size(), whole);
        for (std::size_t k = 0; k < whole; ++k) EXPECT_EQ(names[k], NameAt(bytes, k * sizeof(INDATA)));
        if (whole == 0)
            continue;

        // The record found is the first of its name in the file, all 200 bytes of it.
        const std::string sought = names[whole - 1];
        const std::size_t firstIndex = std::find(names.begin(), names.end(), sought) - names.begin();
        INDATA found{};
        shed.FindEngine(sought, found);
        EXPECT_EQ(std::memcmp(&found, &bytes[firstIndex * sizeof(INDATA)], sizeof(INDATA)), 0);

        // Saving it replaces one record of its name: the count stays, the partial tail goes
        // from the file and is kept, with the whole file as it was, beside it.
        messages.Shown.clear();
        shed.SaveEngine(found);
        const std::vector<INDATA> saved = ReadEngines(path);
        EXPECT_EQ(fs::file_size(path), whole * sizeof(INDATA));
        ASSERT_FALSE(saved.empty());
        EXPECT_TRUE(SameBytes(saved[0], found));
        const bool damaged = bytes.size() % sizeof(INDATA) != 0;
        ASSERT_EQ(messages.Shown.size(), damaged ? 3u : 2u);
        EXPECT_EQ(messages.Shown.back().Text, "Records stored");
        if (damaged) {
            EXPECT_EQ(ReadBytes(path.string() + ".damaged"), bytes);
            fs::remove(path.string() + ".damaged");
        }
    }
}

}  // namespace
