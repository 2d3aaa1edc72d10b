// The library's valve gears in "eng_gear.json": gears kept by engine name and read back bit
// for bit, the harmonic law kept as no entry, and files that cannot be read or replaced
// refused with their name and reason, the file on disk as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/Errors.h"
#include "library/GearStore.h"
#include "tests/support/FileText.h"
#include "tests/support/SampleGears.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WalschaertsForTwoCylinderLoco;

TGearRecord Stephenson() {
    return testsupport::StephensonForTwoCylinderLoco(TGearKind::StephensonCrossed);
}

TEST(GearStoreTest, KeepsGearsByEngineNameAndReadsThemBackBitForBit) {
    testsupport::TempDir dir;
    const fs::path file = GearFileBeside(dir / "eng_cyl.dat");
    EXPECT_EQ(file, dir / "eng_gear.json");
    {
        TGearStore store(file);  // no file yet: no gears
        EXPECT_FALSE(store.Find("Loco"));
        store.Set("Loco", WalschaertsForTwoCylinderLoco());
        store.Set("Mill \xE9", Stephenson());
        store.Set("Plain", TGearRecord{});  // the harmonic law is no entry
        store.Save();
    }
    TGearStore read(file);
    EXPECT_EQ(read.Find("Loco"), WalschaertsForTwoCylinderLoco());
    EXPECT_EQ(read.Find("Mill \xE9"), Stephenson());
    EXPECT_FALSE(read.Find("Plain"));
    EXPECT_NE(testsupport::ReadText(file).find("\"engine\": \"Mill \xC3\xA9\""), std::string::npos);
    EXPECT_TRUE(read.Remove("Loco"));
    EXPECT_FALSE(read.Remove("Loco"));
    read.Save();
    EXPECT_FALSE(TGearStore(file).Find("Loco"));
    EXPECT_EQ(TGearStore(file).Find("Mill \xE9"), Stephenson());
}

// A gear's JSON in metric gives the same gear back; a member no gear has, a value that is
// no number and a kind that is none are refused by name.
TEST(GearStoreTest, GearJsonReadsBackInEitherUnitsAndRefusesWhatIsNoGear) {
    for (const TGearRecord& gear : {WalschaertsForTwoCylinderLoco(), Stephenson()})
        for (const TUnitSystem units : {TUnitSystem::Imperial, TUnitSystem::Metric})
            EXPECT_EQ(GearFromJson(nlohmann::json::parse(GearJson(gear, units).dump())), gear);
    EXPECT_TRUE(GearJson(WalschaertsForTwoCylinderLoco(), TUnitSystem::Metric).contains("gear_radius_rod_mm"));
    EXPECT_FALSE(GearJson(WalschaertsForTwoCylinderLoco()).contains("gear_eccentric_throw_in"));

    const std::pair<const char*, const char*> refused[] = {
        {R"({"gear_kind": "chain"})", "\"chain\" is not a kind of valve gear for gear_kind"},
        {R"({"gear_radius": 3})", "'gear_radius' is not a field of a valve gear"},
        {R"({"gear_radius_rod_in": "long"})", "\"long\" is not a number for gear_radius_rod_in"},
        {R"({"gear_inside_admission": 2})", "is not 0 or 1"},
    };
    for (const auto& [text, message] : refused) {
        try {
            GearFromJson(nlohmann::json::parse(text));
            ADD_FAILURE() << text << " was read";
        } catch (const ConversionError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(GearStoreTest, RefusesFilesItCannotReadOrReplaceAndLeavesThemAsTheyWere) {
    testsupport::TempDir dir;
    const fs::path file = dir / "eng_gear.json";
    for (const char* damaged : {"{\"gears\": [", "{\"gears\": [{\"engine\": \"x\", \"gear_kind\": 7}]}", "[]"}) {
        testsupport::WriteText(file, damaged);
        try {
            TGearStore store(file);
            ADD_FAILURE() << damaged << " was read";
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find("Failed to read '" + file.string() + "'"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(testsupport::ReadText(file), damaged);
    }
    // A folder that took the file's place after it was read cannot be replaced by a rename.
    const fs::path taken = dir / "taken" / "eng_gear.json";
    fs::create_directories(taken.parent_path());
    TGearStore store(taken);
    store.Set("Loco", WalschaertsForTwoCylinderLoco());
    fs::create_directories(taken / "inside");
    try {
        store.Save();
        ADD_FAILURE() << "saved over a folder";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("Failed to write '" + taken.string() + "'"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(fs::is_directory(taken / "inside"));
    for (const auto& entry : fs::directory_iterator(taken.parent_path()))
        EXPECT_EQ(entry.path(), taken) << "a temporary file was left behind";
}

}  // namespace
