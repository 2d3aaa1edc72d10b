// steamcard-cli gear: a gear set by its published keys is stored beside the library and
// shown again in either units, cleared back to the harmonic law, and every refusal leaves
// the gear file as it was and names what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calc/ValveEvents.h"
#include "cli/Cli.h"
#include "library/GearFields.h"
#include "library/GearStore.h"
#include "tests/support/CliRun.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SampleGears.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Cli;
using testsupport::CliRun;
using testsupport::WalschaertsForTwoCylinderLoco;

// Each test gets a library holding Loco and Mill. The gear file eng_gear.json is looked for in the
// same folder.
class GearCli : public ::testing::Test {
  protected:
    void SetUp() override {
        libtest::WriteEngines(dir / "eng_cyl.dat",
                              {testsupport::TwoCylinderLoco("Loco"), testsupport::MillEngine("Mill")});
    }
    // Prepends `gear --dir <dir>`, so callers give only the engine and the options.
    CliRun Gear(std::vector<std::string> args) {
        args.insert(args.begin(), {"gear", "--dir", dir.Path().string()});
        return Cli(args);
    }
    // "--set" with every dimension of the gear by its key in `units`.
    static std::vector<std::string> SetAll(const TGearRecord& gear, TUnitSystem units) {
        // Joins key=value pairs with commas, covering only the fields the gear's kind reads.
        // Integer fields are written as whole numbers, and the others go through RecordValueText
        // in `units`, so the metric keys end in _mm.
        std::string list;
        for (const TGearField& field : GearFields()) {
            if (!UsedByGear(field.UsedBy, gear.Kind))
                continue;
            const double value = GearFieldValue(gear, field);
            list += (list.empty() ? "" : ",") + GearFieldKey(field, units) + "=" +
                    (field.IsInteger() ? std::to_string(static_cast<int>(value))
                                       : RecordValueText(value, field.Quantity, units));
        }
        // The returned arguments pass the kind with --kind and the dimensions with --set.
        return {"--kind", std::string(GearKindName(gear.Kind)), "--set", list};
    }
    fs::path GearFile() const { return dir / "eng_gear.json"; }
    // The gear stored for the engine, the harmonic law when none is.
    TGearRecord Stored(const std::string& engine) const { return EngineGear((dir / "eng_cyl.dat").string(), engine); }
    testsupport::TempDir dir;
};

TEST_F(GearCli, StoresTheGearSetAndShowsItAgainInEitherUnitsUntilCleared) {
    for (const TUnitSystem units : {TUnitSystem::Imperial, TUnitSystem::Metric}) {
        SCOPED_TRACE(std::string(UnitSystemName(units)));
        std::vector<std::string> args = SetAll(WalschaertsForTwoCylinderLoco(), units);
        args.insert(args.end(), {"-e", "Loco", "--units", std::string(UnitSystemName(units)), "--json"});
        const CliRun set = Gear(args);
        ASSERT_EQ(set.code, 0) << set.err;
        EXPECT_NE(set.err.find("Valve gear of 'Loco' stored in"), std::string::npos) << set.err;
        // The stored record equals the sample in both unit systems, so the metric values must
        // convert back to the same inches.
        EXPECT_EQ(Stored("Loco"), WalschaertsForTwoCylinderLoco());
        const nlohmann::ordered_json shown = nlohmann::ordered_json::parse(set.out);
        EXPECT_EQ(shown["engine"], "Loco");
        EXPECT_EQ(shown["gear"]["gear_kind"], "walschaerts");
        // Metric JSON shows the radius rod as 1270 mm. Imperial JSON must parse back through
        // GearFromJson, with no error (nullopt), into the identical record.
        if (units == TUnitSystem::Metric) {
            EXPECT_EQ(shown["gear"]["gear_radius_rod_mm"], 1270.0);
        } else {
            TGearRecord read;
            EXPECT_EQ(GearFromJson(shown["gear"], read), std::nullopt);
            EXPECT_EQ(read, WalschaertsForTwoCylinderLoco());
        }
    }
    // Shown for people: the kind, then the dimensions it reads with their units.
    const CliRun text = Gear({"-e", "Loco", "--units", "metric"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("Kind of valve gear                      walschaerts\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Radius rod                              1270 mm\n"), std::string::npos) << text.out;
    // Walschaerts gear does not read an eccentric throw, so the text has no row for it.
    EXPECT_EQ(text.out.find("Eccentric throw"), std::string::npos) << text.out;
    // Another engine keeps the harmonic law; a dimension changed keeps the others.
    EXPECT_EQ(Stored("Mill"), TGearRecord{});
    // With no --kind, setting one dimension keeps the stored kind and every other dimension.
    ASSERT_EQ(Gear({"-e", "Loco", "--set", "gear_radius_rod_in=49.5"}).code, 0);
    TGearRecord changed = WalschaertsForTwoCylinderLoco();
    changed.RadiusRodIn = 49.5;
    EXPECT_EQ(Stored("Loco"), changed);

    const CliRun cleared = Gear({"-e", "Loco", "--clear"});
    ASSERT_EQ(cleared.code, 0) << cleared.err;
    // After --clear, only the engine and the harmonic kind are listed.
    EXPECT_EQ(cleared.out, "Engine              Loco\nKind of valve gear  harmonic\n");
    EXPECT_EQ(Stored("Loco"), TGearRecord{});
}

TEST_F(GearCli, RefusesBadDimensionsAndGearsThatCannotBePutTogetherLeavingTheFileAsItWas) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    // Exit 1 is for values that parse but are refused: a zero length, a radius rod too short to
    // reach the combination lever, or a switch to stephenson-open with no eccentric throw. Exit 2
    // is for argument errors. These include an unknown key and a bad number reported together in
    // one message, a field given in both units, an unknown kind, --clear with --kind, and --set on
    // Mill, whose gear is harmonic, without --kind.
    const Case cases[] = {
        {{"-e", "Loco", "--set", "gear_radius_rod_in=0"}, 1, "Radius rod (in) must be greater than 0"},
        {{"-e", "Loco", "--set", "gear_radius_rod_mm=0", "--units", "metric"}, 1,
         "Radius rod (mm) must be greater than 0"},
        {{"-e", "Loco", "--set", "gear_radius_rod_in=5"}, 1, "The radius rod cannot reach the combination lever"},
        {{"-e", "Loco", "--kind", "stephenson-open"}, 1, "Eccentric throw (in) must be greater than 0"},
        {{"-e", "Loco", "--set", "gear_radius=3,gear_link_radius_in=abc"}, 2,
         "'gear_radius' is not a field of a valve gear; gear_link_radius_in: 'abc' is not a valid floating point"},
        {{"-e", "Loco", "--set", "gear_union_link_in=20,gear_union_link_mm=508"}, 2, "given twice"},
        {{"-e", "Loco", "--kind", "chain"}, 2, "--kind: 'chain' is not walschaerts"},
        {{"-e", "Loco", "--clear", "--kind", "harmonic"}, 2, "excludes"},
        {{"-e", "Mill", "--set", "gear_radius_rod_in=50"}, 2, "--kind chooses a gear"},
        {{"-e", "Nobody"}, 1, "Engine not found: 'Nobody'"},
    };
    // A study varies a dimension the engine's gear reads, and no other.
    const std::vector<std::string> studies[] = {{"-e", "Loco", "--vary", "gear_lifting_arm_in=10,12"},
                                                {"-e", "Mill", "--vary", "gear_radius_rod_in=48,50"}};
    const char* const studyMessages[] = {"gear_lifting_arm_in is not read by a walschaerts gear",
                                         "the engine's valve gear is the harmonic law"};
    // A full gear is stored first, so each refusal is checked against a file that already exists.
    std::vector<std::string> all = SetAll(WalschaertsForTwoCylinderLoco(), TUnitSystem::Imperial);
    all.insert(all.end(), {"-e", "Loco"});
    ASSERT_EQ(Gear(all).code, 0);
    const std::string before = testsupport::ReadText(GearFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + (c.args.size() > 3 ? c.args[3] : ""));
        const CliRun run = Gear(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // The gear file must be byte-for-byte unchanged after every refusal.
        EXPECT_EQ(testsupport::ReadText(GearFile()), before);
    }
    for (std::size_t i = 0; i < std::size(studies); ++i) {
        // A study refuses a --vary key with exit 2, both for a key the Walschaerts gear does not
        // read and for any key on the harmonic Mill.
        std::vector<std::string> args{"study", "--dir", dir.Path().string(), "--speeds", "50", "--cutoffs", "25", "-t", "150"};
        args.insert(args.end(), studies[i].begin(), studies[i].end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(studyMessages[i]), std::string::npos) << run.err;
    }
}

// The events and a calculation follow the stored gear: the back side cuts off where the
// gear takes it, and once the gear is cleared every line is the harmonic law's again.
TEST_F(GearCli, EventsAndRunFollowTheStoredGearAndTheHarmonicLawOnceItIsCleared) {
    const std::vector<std::string> events{"events", "--dir", dir.Path().string(), "-e", "Loco", "-c", "25", "--json"};
    const std::vector<std::string> run{"run", "--dir", dir.Path().string(), "-e", "Loco", "-s", "50", "-c", "25",
                                       "-t", "150"};
    // `run` needs the steam table in the library folder. `events` does not.
    fs::copy_file(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "BINPSTM.BIN", dir / "BINPSTM.BIN");
    // These harmonic outputs are the baselines for the later comparisons.
    const CliRun harmonicEvents = Cli(events), harmonicRun = Cli(run);
    ASSERT_EQ(harmonicEvents.code, 0) << harmonicEvents.err;
    ASSERT_EQ(harmonicRun.code, 0) << harmonicRun.err;

    std::vector<std::string> set = SetAll(WalschaertsForTwoCylinderLoco(), TUnitSystem::Imperial);
    set.insert(set.end(), {"-e", "Loco"});
    ASSERT_EQ(Gear(set).code, 0);
    const CliRun gearEvents = Cli(events), gearRun = Cli(run);
    ASSERT_EQ(gearEvents.code, 0) << gearEvents.err;
    ASSERT_EQ(gearRun.code, 0) << gearRun.err;
    const TValveGearFigures expected =
        WorkOutValveEvents(testsupport::TwoCylinderLoco("Loco"), 25, WalschaertsForTwoCylinderLoco());
    EXPECT_NE(gearEvents.out, harmonicEvents.out);
    const auto cutoff = static_cast<std::size_t>(TValveEvent::Cutoff);
    // The JSON text is searched for the back cut-off value as nlohmann dumps it, so the CLI must
    // print that exact number.
    EXPECT_NE(gearEvents.out.find(nlohmann::json(expected.Back[cutoff].PistonPercent).dump()), std::string::npos)
        << gearEvents.out;
    // This confirms that the stored gear makes the two sides differ, so the check above cannot
    // pass on the front's figure by accident.
    EXPECT_NE(expected.Back[cutoff].PistonPercent, expected.Front[cutoff].PistonPercent);
    EXPECT_NE(gearRun.out, harmonicRun.out);

    ASSERT_EQ(Gear({"-e", "Loco", "--clear"}).code, 0);
    // Once the gear is cleared, both outputs are identical to the harmonic baselines.
    EXPECT_EQ(Cli(events).out, harmonicEvents.out);
    EXPECT_EQ(Cli(run).out, harmonicRun.out);
}

// optimise --bounds takes a dimension of the gear, and --save keeps the optimum's gear, so
// dimensioned, with the optimum engine.
TEST_F(GearCli, OptimiseBoundsADimensionOfTheGearAndSavesTheOptimumWithItsGear) {
    fs::copy_file(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "BINPSTM.BIN", dir / "BINPSTM.BIN");
    std::vector<std::string> set = SetAll(WalschaertsForTwoCylinderLoco(), TUnitSystem::Imperial);
    set.insert(set.end(), {"-e", "Loco"});
    ASSERT_EQ(Gear(set).code, 0);
    // The bounds are given in mm around the stored 1270 mm. The run is capped at four evaluations,
    // and the optimum engine is saved as "Loco best".
    const CliRun run = Cli({"optimise", "--dir", dir.Path().string(), "-e", "Loco", "--bounds",
                            "gear_radius_rod_mm=1168.4:1371.6", "--units", "metric", "--duty", "80:25", "-t", "150",
                            "--max-evals", "4", "--objective", "steam-rate", "--save", "Loco best", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json shown = nlohmann::json::parse(run.out);
    ASSERT_EQ(shown["vary"].size(), 1u);
    EXPECT_EQ(shown["vary"][0]["key"], "gear_radius_rod_mm");
    EXPECT_EQ(shown["vary"][0]["start"], 1270.0);
    TGearRecord expected = WalschaertsForTwoCylinderLoco();
    // The optimum is reported in mm and converted back to inches. The saved engine's gear must be
    // the sample with only the radius rod changed.
    expected.RadiusRodIn = GivenToImperial(shown["vary"][0]["optimum"].get<double>(), TQuantity::Length,
                                           TUnitSystem::Metric);
    EXPECT_EQ(Stored("Loco best"), expected);
    // Saving under a new name leaves the original engine's gear unchanged.
    EXPECT_EQ(Stored("Loco"), WalschaertsForTwoCylinderLoco());
}

}  // namespace
