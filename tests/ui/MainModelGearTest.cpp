// The engine form's library operations carry an engine's valve gear: a variant gets the
// shown engine's gear, a refused one changes no gear, and a JSON export and import of the
// library bring the gears back.
#include "library/GearStore.h"
#include "tests/support/SampleGears.h"
#include "tests/ui/MainModelFixture.h"

namespace {

struct GearVariantCase {
    std::string name;
    std::string variantName;
    std::vector<TModalResult> answers;
    TGearRecord variantGear;  // the gear the variant's name has afterwards
    friend void PrintTo(const GearVariantCase& c, std::ostream* os) { *os << c.name; }
};

class GearOfAVariant : public MainModelTest, public ::testing::WithParamInterface<GearVariantCase> {};

// "A" has Walschaerts gear, "B" Stephenson's.
TEST_P(GearOfAVariant, IsTheShownEnginesOnceStored) {
    Start({Engine("A"), Engine("B")});
    SetEngineGear(DataFile().string(), "A", testsupport::WalschaertsForTwoCylinderLoco());
    SetEngineGear(DataFile().string(), "B", testsupport::StephensonForTwoCylinderLoco());
    Select("A");
    TakeShown();
    messages.Answers.assign(GetParam().answers.begin(), GetParam().answers.end());
    form->Dispatch([&] { form->SaveAsVariant(GetParam().variantName); });
    EXPECT_EQ(EngineGear(DataFile().string(), GetParam().variantName), GetParam().variantGear);
    EXPECT_EQ(EngineGear(DataFile().string(), "A"), testsupport::WalschaertsForTwoCylinderLoco());
}

INSTANTIATE_TEST_SUITE_P(
    Form, GearOfAVariant,
    ::testing::Values(GearVariantCase{"NewName", "A2", {}, testsupport::WalschaertsForTwoCylinderLoco()},
                      GearVariantCase{"ReplacingAfterOk", "B", {TModalResult::Ok},
                                      testsupport::WalschaertsForTwoCylinderLoco()},
                      GearVariantCase{"ReplacingCancelled", "B", {TModalResult::Cancel},
                                      testsupport::StephensonForTwoCylinderLoco()}),
    CaseName());

// Exported to JSON from the form and imported into another library, the gears come along.
TEST_F(MainModelTest, JsonExportAndImportCarryTheGears) {
    Start({Engine("A"), Engine("B")});
    SetEngineGear(DataFile().string(), "A", testsupport::WalschaertsForTwoCylinderLoco());
    const fs::path json = dir / "library.json";
    form->Dispatch([&] { form->ExportLibrary(json); });
    SetEngineGear(DataFile().string(), "A", TGearRecord{});
    SetEngineGear(DataFile().string(), "B", testsupport::StephensonForTwoCylinderLoco());
    TakeShown();
    form->Dispatch([&] { form->ImportLibrary(json, false); });
    EXPECT_EQ(EngineGear(DataFile().string(), "A"), testsupport::WalschaertsForTwoCylinderLoco());
    EXPECT_EQ(EngineGear(DataFile().string(), "B"), TGearRecord{});
}

}  // namespace
