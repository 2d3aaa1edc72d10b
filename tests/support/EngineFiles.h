// Engines told apart by name and a tag in Lap, and raw access to engine files; with a
// private temporary folder, for the tests of the library and of the programs that use it.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "library/Record.h"
#include "tests/support/TempDir.h"

namespace libtest {

namespace fs = std::filesystem;

using testsupport::TempDir;

// An engine told apart from others of the same name by its tag, kept in Lap.
inline INDATA MakeEngine(const std::string& name, double tag) {
    INDATA engine{};
    SetRecordName(engine, name);
    engine.Loco = 1;
    engine.Lap = tag;
    engine.Nc = 2;
    return engine;
}

struct NameTag {
    std::string name;
    double tag;
    bool operator==(const NameTag&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const NameTag& e) {
    return os << e.name << e.tag;
}

inline std::vector<NameTag> NameTags(const std::vector<INDATA>& engines) {
    std::vector<NameTag> out;
    for (const INDATA& e : engines) out.push_back({RecordName(e), e.Lap});
    return out;
}

inline std::vector<INDATA> MakeEngines(const std::vector<NameTag>& list) {
    std::vector<INDATA> out;
    for (const NameTag& e : list) out.push_back(MakeEngine(e.name, e.tag));
    return out;
}

inline std::vector<char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteEngines(const fs::path& path, const std::vector<INDATA>& engines) {
    std::vector<char> bytes(engines.size() * sizeof(INDATA));
    if (!engines.empty())
        std::memcpy(bytes.data(), engines.data(), bytes.size());
    WriteBytes(path, bytes);
}

// The whole records of a file, in file order.
inline std::vector<INDATA> ReadEngines(const fs::path& path) {
    const std::vector<char> bytes = ReadBytes(path);
    std::vector<INDATA> out(bytes.size() / sizeof(INDATA));
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(INDATA));
    return out;
}

inline bool SameBytes(const INDATA& a, const INDATA& b) {
    return std::memcmp(&a, &b, sizeof(INDATA)) == 0;
}

}  // namespace libtest
