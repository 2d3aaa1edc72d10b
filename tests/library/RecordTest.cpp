// The engine record against a file laid out field by field by another program
// (tests/data/lib_make_golden.py), and the name field's limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/Record.h"
#include "tests/support/EngineFiles.h"

using namespace libtest;

namespace {

TEST(Record, ReadsGoldenFileFieldByField) {
    const std::vector<INDATA> engines = ReadEngines(fs::path(STEAMCARD_TEST_DATA) / "lib_duplicates.dat");
    ASSERT_EQ(engines.size(), 3u);
    const INDATA& a = engines[0];
    EXPECT_EQ(RecordName(a), "A");
    EXPECT_EQ(std::memcmp(a.Name, "A\0junk\0", 7), 0);
    EXPECT_EQ(a.Gap[0], '\xab');
    EXPECT_EQ(a.Gap[1], '\xcd');
    EXPECT_EQ(int(a.Loco), 1);
    EXPECT_EQ(double(a.Lap), 1.0);
    EXPECT_EQ(double(a.lead), 0.0625);
    EXPECT_EQ(double(a.m), 1.3001);
    EXPECT_EQ(double(a.po), 180.0);
    EXPECT_EQ(double(a.stroke), 26.0);
    EXPECT_EQ(int(a.Nc), 2);
    EXPECT_EQ(double(a.Db), 4.75);
    EXPECT_EQ(double(a.wdia), 68.0);
    EXPECT_EQ(double(a.pex), -7.5);
    EXPECT_EQ(a.Reserved[0], 1);
    EXPECT_EQ(a.Reserved[23], 24);
    EXPECT_EQ(int(engines[1].Loco), 0);
    EXPECT_EQ(int(engines[2].Loco), 2);
    EXPECT_EQ(double(engines[2].pex), 12.25);
}

// A field without a NUL yields its first 29 characters: byte 29 and the gap are not read.
TEST(Record, NameNeverReadsPastByte29) {
    INDATA engine{};
    std::memset(engine.Name, 'x', sizeof engine.Name);
    engine.Name[29] = 'z';
    engine.Gap[0] = 'y';
    engine.Gap[1] = 'y';
    EXPECT_EQ(RecordName(engine), std::string(29, 'x'));
}

// Writing a name sets only its characters and the NUL; longer names are cut at 29.
TEST(Record, SetNameWritesCharactersAndNulOnly) {
    INDATA engine{};
    std::memset(&engine, '\xee', sizeof engine);
    SetRecordName(engine, "Mogul");
    EXPECT_EQ(std::memcmp(engine.Name, "Mogul\0\xee", 7), 0);
    EXPECT_EQ(engine.Name[29], '\xee');

    SetRecordName(engine, std::string(40, 'k'));
    EXPECT_EQ(RecordName(engine), std::string(29, 'k'));
    EXPECT_EQ(engine.Name[29], '\0');
    EXPECT_EQ(engine.Gap[0], '\xee');
    EXPECT_EQ(engine.Gap[1], '\xee');
}

}  // namespace
