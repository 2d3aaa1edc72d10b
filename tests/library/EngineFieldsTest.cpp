// The table of the engine's fields: a field found by its key is the record's member of
// that name, set byte-exact without touching its neighbours; integers take whole values only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "base/Errors.h"
#include "library/EngineFields.h"
#include "tests/support/TestNaming.h"

namespace {

struct KeyCase {
    std::string name;
    const char* key;
    std::size_t offset;
    std::size_t size;
    double value;
    double (*read)(const INDATA&);  // the member by its own name
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.key; }
};

// A row names its member twice, for its offset and to read it: by hand, not through the
// table under test.
#define FIELD_CASE(key, member, value)                                     \
    KeyCase {                                                              \
        key, key, offsetof(INDATA, member), sizeof(INDATA::member), value, \
            [](const INDATA& e) { return static_cast<double>(e.member); }  \
    }

// Every byte 0xA5: a field set through the table must change its own bytes and no other.
INDATA Patterned() {
    INDATA engine;
    std::memset(&engine, 0xA5, sizeof engine);
    return engine;
}

class FieldByKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FieldByKey, SetsTheNamedMemberAndNoOtherByte) {
    const KeyCase& c = GetParam();
    const TEngineField* field = FindEngineField(c.key);
    ASSERT_NE(field, nullptr);
    INDATA engine = Patterned();
    SetEngineField(engine, *field, c.value);
    EXPECT_EQ(c.read(engine), c.value);
    EXPECT_EQ(EngineFieldValue(engine, *field), c.value);

    const INDATA before = Patterned();
    const auto* now = reinterpret_cast<const unsigned char*>(&engine);
    const auto* was = reinterpret_cast<const unsigned char*>(&before);
    for (std::size_t i = 0; i < sizeof(INDATA); ++i) {
        const bool inField = i >= c.offset && i < c.offset + c.size;
        EXPECT_TRUE(inField || now[i] == was[i]) << "byte " << i;
    }
}

// Every field, each set to a value other than the pattern's.
INSTANTIATE_TEST_SUITE_P(
    EngineFields, FieldByKey,
    ::testing::Values(FIELD_CASE("loco", Loco, 1), FIELD_CASE("lap_in", Lap, 1.125),
                      FIELD_CASE("lead_in", lead, 0.25), FIELD_CASE("lex_in", Lex, -0.0625),
                      FIELD_CASE("pw_in", pw, 1.75), FIELD_CASE("perim_in", perim, 17.5),
                      FIELD_CASE("cd", Cd, 0.9), FIELD_CASE("xicv", xicv, 0.1), FIELD_CASE("n", n, 1.3),
                      FIELD_CASE("m", m, 1.3001), FIELD_CASE("c_s", c_s, 3.7), FIELD_CASE("po_psig", po, 225),
                      FIELD_CASE("suptemp_degc", suptemp, 350), FIELD_CASE("dp_in", Dp, 18.5),
                      FIELD_CASE("stroke_in", stroke, 28), FIELD_CASE("nc", Nc, 3),
                      FIELD_CASE("db_in", Db, 5.125), FIELD_CASE("wdia_in", wdia, 74),
                      FIELD_CASE("pex_psig", pex, -3.5)),
    testsupport::CaseName());

TEST(EngineFields, KeysOfNoNumberFieldFindNothing) {
    for (const char* key : {"name", "lap", "Lap", "LAP_IN", "lap_in ", ""})
        EXPECT_EQ(FindEngineField(key), nullptr) << key;
}

// Every field in inches or psig converts under metric; a key in either system finds its
// field and tells the system, and no metric key is another field's.
TEST(EngineFields, MetricKeysFindTheirFieldAndSystem) {
    for (const TEngineField& field : EngineFields()) {
        const std::string unit = field.Unit;
        EXPECT_EQ(Converts(field.Quantity), unit == "in" || unit == "psig") << field.Key;
        for (const TUnitSystem units : {TUnitSystem::Imperial, TUnitSystem::Metric}) {
            TUnitSystem found = TUnitSystem::Imperial;
            EXPECT_EQ(FindEngineFieldInUnits(EngineFieldKey(field, units), found), &field) << field.Key;
            EXPECT_EQ(found, Converts(field.Quantity) ? units : TUnitSystem::Imperial) << field.Key;
        }
    }
    TUnitSystem found = TUnitSystem::Imperial;
    EXPECT_EQ(FindEngineFieldInUnits("lap_mm", found), FindEngineField("lap_in"));
    EXPECT_EQ(found, TUnitSystem::Metric);
    EXPECT_EQ(FindEngineFieldInUnits("po_bar_g", found), FindEngineField("po_psig"));
    for (const char* key : {"lap", "lap_cm", "po_bar", "name"})
        EXPECT_EQ(FindEngineFieldInUnits(key, found), nullptr) << key;
}

struct MessageCase {
    std::string name;
    const char* key;
    TUnitSystem units;
    std::string message;
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

class CheckMessageOf : public ::testing::TestWithParam<MessageCase> {};

// A check's message gives the unit and limit in the units shown.
TEST_P(CheckMessageOf, GivesUnitAndLimitInTheUnitsShown) {
    EXPECT_EQ(CheckMessage(*FindEngineField(GetParam().key), GetParam().units), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CheckMessageOf,
    ::testing::Values(
        MessageCase{
            "Exhaust", "pex_psig", TUnitSystem::Imperial,
            "Exhaust pressure (psig) must be greater than -14.7 and less than the steam chest pressure"},
        MessageCase{
            "ExhaustMetric", "pex_psig", TUnitSystem::Metric,
            "Exhaust pressure (bar g) must be greater than -1.01353 and less than the steam chest pressure"},
        MessageCase{"Piston", "dp_in", TUnitSystem::Imperial, "Piston dia. (in) must be greater than 0"},
        MessageCase{"PistonMetric", "dp_in", TUnitSystem::Metric, "Piston dia. (mm) must be greater than 0"},
        MessageCase{"NoUnit", "n", TUnitSystem::Metric, "Expansion index must be greater than 1"}),
    testsupport::CaseName());

// A real keeps every bit, -0 and the extremes included.
TEST(EngineFields, RealsAreStoredBitForBit) {
    const TEngineField& lap = *FindEngineField("lap_in");
    for (const double value :
         {-0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(), 2.0 / 3.0}) {
        INDATA engine{};
        SetEngineField(engine, lap, value);
        EXPECT_EQ(std::memcmp(&engine.Lap, &value, sizeof value), 0) << value;
    }
}

// A whole number of the integer's range is stored; anything else is refused and the record
// keeps its bytes.
TEST(EngineFields, IntegersTakeWholeValuesOfTheirRangeOnly) {
    const TEngineField& nc = *FindEngineField("nc");
    INDATA engine = Patterned();
    SetEngineField(engine, nc, -2147483648.0);
    EXPECT_EQ(engine.Nc, std::numeric_limits<std::int32_t>::min());
    SetEngineField(engine, nc, 2147483647.0);
    EXPECT_EQ(engine.Nc, std::numeric_limits<std::int32_t>::max());

    for (const double bad : {2.5, -0.5, 2147483648.0, -2147483649.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
        INDATA refused = Patterned();
        EXPECT_THROW(SetEngineField(refused, nc, bad), ConversionError) << bad;
        const INDATA pattern = Patterned();
        EXPECT_EQ(std::memcmp(&refused, &pattern, sizeof refused), 0) << bad;
    }
    try {
        SetEngineField(engine, nc, 2.5);
        ADD_FAILURE() << "2.5 was stored";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "'2.5' is not a valid integer value for nc");
    }
}

}  // namespace
