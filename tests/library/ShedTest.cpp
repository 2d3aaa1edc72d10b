// The engine store on well-formed files: load order, finding by name, the file order and
// the boxes after save and delete, and records carried through as whole 200-byte blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "library/Shed.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/ScriptedMessages.h"

using namespace libtest;

namespace {

const TShownBox kNotFound{"Engine not found", "Message", TButtons::Ok, false};

std::vector<TShownBox> SaveBoxes(const std::string& name) {
    return {{name, "Saving ", TButtons::Ok, false}, {"Records stored", "Message", TButtons::Ok, false}};
}

// A store on a file of the given engines, loaded as the main form loads it.
class StoreFixture : public ::testing::Test {
  protected:
    void Load(const std::vector<INDATA>& engines) {
        WriteEngines(m_path, engines);
        m_shed = std::make_unique<TShed>(m_path.string(), m_messages);
        m_loaded = m_shed->ReadAll([this](const std::string& name) { m_names.push_back(name); });
    }

    TempDir m_dir;
    fs::path m_path = m_dir / "eng_cyl.dat";
    TScriptedMessages m_messages;
    std::unique_ptr<TShed> m_shed;
    std::vector<std::string> m_names;
    int m_loaded = 0;
};

enum class Op { Save, Delete };

struct OrderCase {
    const char* label;
    std::vector<NameTag> file;
    Op op;
    NameTag engine;
    std::vector<NameTag> expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.label;
}

class StoreOrder : public StoreFixture, public ::testing::WithParamInterface<OrderCase> {};

// Each rewrite leaves the list empty, writes the expected order and shows exactly the
// boxes of its operation; the file then loads again with the new order.
TEST_P(StoreOrder, RewritesFileInListOrder) {
    const OrderCase& c = GetParam();
    Load(MakeEngines(c.file));
    ASSERT_EQ(m_loaded, static_cast<int>(c.file.size()));

    const INDATA engine = MakeEngine(c.engine.name, c.engine.tag);
    if (c.op == Op::Save) {
        m_shed->SaveEngine(engine);
    } else {
        m_shed->DeleteEngine(engine);
    }

    EXPECT_TRUE(m_shed->Engines().empty());
    EXPECT_EQ(NameTags(ReadEngines(m_path)), c.expected);
    EXPECT_EQ(fs::file_size(m_path), c.expected.size() * sizeof(INDATA));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path()), fs::directory_iterator()), 1)
        << "temporary file left behind";
    const std::vector<TShownBox> boxes =
        c.op == Op::Save ? SaveBoxes(c.engine.name) : std::vector<TShownBox>{};
    EXPECT_EQ(m_messages.Shown, boxes);
    EXPECT_EQ(m_shed->ReadAll(), static_cast<int>(c.expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Library, StoreOrder,
    ::testing::Values(
        OrderCase{"SaveNew",
                  {{"A", 1}, {"B", 2}, {"C", 3}},
                  Op::Save,
                  {"X", 9},
                  {{"X", 9}, {"C", 3}, {"B", 2}, {"A", 1}}},
        OrderCase{"SaveChanged",
                  {{"A", 1}, {"B", 2}, {"C", 3}},
                  Op::Save,
                  {"B", 9},
                  {{"B", 9}, {"C", 3}, {"A", 1}}},
        OrderCase{"Delete", {{"A", 1}, {"B", 2}, {"C", 3}}, Op::Delete, {"B", 0}, {{"C", 3}, {"A", 1}}},
        OrderCase{"DeleteUnknown",
                  {{"A", 1}, {"B", 2}, {"C", 3}},
                  Op::Delete,
                  {"Q", 0},
                  {{"C", 3}, {"B", 2}, {"A", 1}}},
        OrderCase{"SaveDuplicateReplacesLastInFile",
                  {{"A", 1}, {"B", 2}, {"A", 3}},
                  Op::Save,
                  {"A", 4},
                  {{"A", 4}, {"B", 2}, {"A", 1}}},
        OrderCase{"DeleteDuplicateRemovesLastInFile",
                  {{"A", 1}, {"B", 2}, {"A", 3}},
                  Op::Delete,
                  {"A", 0},
                  {{"B", 2}, {"A", 1}}},
        OrderCase{"SaveIsCaseSensitive", {{"a", 1}, {"A", 2}}, Op::Save, {"a", 3}, {{"a", 3}, {"A", 2}}},
        OrderCase{"DeleteIsCaseSensitive", {{"a", 1}, {"A", 2}}, Op::Delete, {"A", 0}, {{"a", 1}}},
        OrderCase{"SaveIntoEmptyFile", {}, Op::Save, {"X", 9}, {{"X", 9}}},
        OrderCase{"DeleteFromEmptyFile", {}, Op::Delete, {"X", 0}, {}}),
    [](const ::testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.label); });

TEST_F(StoreFixture, LoadInsertsAtFrontAndHandsNamesInFileOrder) {
    Load(MakeEngines({{"A", 1}, {"B", 2}, {"C", 3}}));
    EXPECT_EQ(m_loaded, 3);
    EXPECT_EQ(m_names, (std::vector<std::string>{"A", "B", "C"}));
    const std::vector<INDATA> list(m_shed->Engines().begin(), m_shed->Engines().end());
    EXPECT_EQ(NameTags(list), (std::vector<NameTag>{{"C", 3}, {"B", 2}, {"A", 1}}));
    EXPECT_TRUE(m_messages.Shown.empty());
}

TEST_F(StoreFixture, FindTakesRecordNearestStartOfFile) {
    Load(MakeEngines({{"A", 1}, {"B", 2}, {"A", 3}}));
    INDATA dest{};
    m_shed->FindEngine("A", dest);
    EXPECT_EQ(NameTag(RecordName(dest), dest.Lap), (NameTag{"A", 1}));
    EXPECT_TRUE(SameBytes(dest, ReadEngines(m_path)[0]));
    EXPECT_TRUE(m_messages.Shown.empty());
}

// A miss, a name differing only in case, and any search after a save (the list is empty
// until reloaded) all leave the destination untouched and say so.
TEST_F(StoreFixture, FindWithoutHitShowsMessageAndKeepsDestination) {
    Load(MakeEngines({{"Atlantic", 1}}));
    INDATA dest = MakeEngine("kept", 42);
    const INDATA before = dest;

    m_shed->FindEngine("atlantic", dest);
    m_shed->FindEngine("Atlanti", dest);
    m_shed->SaveEngine(MakeEngine("Other", 2));
    m_messages.Shown.clear();
    m_shed->FindEngine("Atlantic", dest);

    EXPECT_TRUE(SameBytes(dest, before));
    EXPECT_EQ(m_messages.Shown, std::vector<TShownBox>{kNotFound});
}

TEST_F(StoreFixture, EmptyFileHoldsNoEngines) {
    Load({});
    EXPECT_EQ(m_loaded, 0);
    EXPECT_TRUE(m_names.empty());
    INDATA dest{};
    m_shed->FindEngine("A", dest);
    EXPECT_EQ(m_messages.Shown, std::vector<TShownBox>{kNotFound});
}

TEST_F(StoreFixture, SavingSameNameTwiceKeepsOneRecordFirst) {
    Load(MakeEngines({{"A", 1}, {"B", 2}}));
    for (double tag : {7.0, 8.0}) {
        m_shed->SaveEngine(MakeEngine("A", tag));
        const std::vector<NameTag> file = NameTags(ReadEngines(m_path));
        ASSERT_EQ(file.size(), 2u);
        EXPECT_EQ(file[0], (NameTag{"A", tag}));
        EXPECT_EQ(file[1].name, "B");
        ASSERT_EQ(m_shed->ReadAll(), 2);
    }
}

// The 50 bytes behind the second record are no record; a rewrite drops them.
TEST_F(StoreFixture, TrailingPartialRecordIsIgnoredAndDropped) {
    std::vector<char> bytes(450, '\x5a');
    const std::vector<INDATA> two = MakeEngines({{"A", 1}, {"B", 2}});
    std::memcpy(bytes.data(), two.data(), 400);
    WriteBytes(m_path, bytes);
    m_shed = std::make_unique<TShed>(m_path.string(), m_messages);
    ASSERT_EQ(m_shed->ReadAll(), 2);
    m_shed->SaveEngine(MakeEngine("X", 3));
    EXPECT_EQ(fs::file_size(m_path), 600u);
    EXPECT_EQ(NameTags(ReadEngines(m_path)), (std::vector<NameTag>{{"X", 3}, {"B", 2}, {"A", 1}}));

    bytes.resize(250);
    WriteBytes(m_path, bytes);
    ASSERT_EQ(m_shed->ReadAll(), 1);
    m_shed->DeleteEngine(MakeEngine("Q", 0));
    EXPECT_EQ(fs::file_size(m_path), 200u);
}

// Gap, reserved bytes and bytes behind the name's NUL belong to the record: a save
// writes the saved record and every other record back byte for byte.
TEST_F(StoreFixture, WholeRecordsCarryThroughRewrite) {
    fs::copy_file(fs::path(STEAMCARD_TEST_DATA) / "lib_duplicates.dat", m_path);
    const std::vector<INDATA> original = ReadEngines(m_path);
    ASSERT_EQ(original.size(), 3u);
    m_shed = std::make_unique<TShed>(m_path.string(), m_messages);
    ASSERT_EQ(m_shed->ReadAll(), 3);

    INDATA current{};
    m_shed->FindEngine("A", current);
    ASSERT_TRUE(SameBytes(current, original[0]));
    SetRecordName(current, "A2");  // a rename: only the characters and the NUL change
    current.Lap = 5.5;
    m_shed->SaveEngine(current);

    const std::vector<INDATA> file = ReadEngines(m_path);
    ASSERT_EQ(file.size(), 4u);
    EXPECT_TRUE(SameBytes(file[0], current));
    EXPECT_EQ(std::memcmp(file[0].Name, "A2\0unk", 6), 0);  // tail of "A\0junk" kept
    EXPECT_TRUE(SameBytes(file[1], original[2]));
    EXPECT_TRUE(SameBytes(file[2], original[1]));
    EXPECT_TRUE(SameBytes(file[3], original[0]));
}

// A name of 29 characters fills the field up to its NUL at byte 29, is stored and found.
TEST_F(StoreFixture, LongestNameRoundTrips) {
    const std::string name = "Great Western Railway Castle!";
    ASSERT_EQ(name.size(), kMaxNameLength);
    INDATA engine = MakeEngine("x", 6);
    engine.Gap[0] = '\x31';
    engine.Gap[1] = '\x32';
    SetRecordName(engine, name);
    EXPECT_EQ(engine.Name[29], '\0');
    EXPECT_EQ(engine.Gap[0], '\x31');
    EXPECT_EQ(engine.Gap[1], '\x32');

    Load({});
    m_shed->SaveEngine(engine);
    ASSERT_EQ(m_shed->ReadAll([this](const std::string& n) { m_names.push_back(n); }), 1);
    EXPECT_EQ(m_names, std::vector<std::string>{name});
    INDATA dest{};
    m_shed->FindEngine(name, dest);
    EXPECT_TRUE(SameBytes(dest, engine));
}

}  // namespace
