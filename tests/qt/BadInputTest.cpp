// A text that does not convert, typed into each kind of box: the exception box names it,
// the engine file keeps every byte, no result line is written, and once the box holds a
// number again the same button works.
#include "tests/qt/QtTestSupport.h"

namespace {

struct BadInputCase {
    const char* Name;
    QLineEdit* (*Box)(TMainForm&);
    const char* Bad;
    const char* Good;  // what the box held before
    bool Save;         // the button pressed: "Save Current Engine" or "Get  Performance"
    const char* Message;
    friend void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.Name; }
};

const BadInputCase kCases[] = {
    {"IntegerSlotOnSave", [](TMainForm& f) { return f.Slot(TDataSlot::EdLoco); }, "1.5", "1", true,
     "'1.5' is not a valid integer value"},
    {"IntegerSlotOnPerform", [](TMainForm& f) { return f.Slot(TDataSlot::Ed_Nc); }, "two", "2", false,
     "'two' is not a valid integer value"},
    {"RealSlotOnSave", [](TMainForm& f) { return f.Slot(TDataSlot::Ed_Lap); }, "1,5", "1.5", true,
     "'1,5' is not a valid floating point value"},
    {"RealSlotOnPerform", [](TMainForm& f) { return f.Slot(TDataSlot::Ed_stroke); }, "28in", "28", false,
     "'28in' is not a valid floating point value"},
    // The blast coefficient and the cover temperature are read when calculating, not when saving.
    {"BlastCoefficientOnPerform", [](TMainForm& f) { return f.Ed_Cb; }, ".", "0.9", false,
     "'.' is not a valid floating point value"},
    {"CoverTemperatureOnPerform", [](TMainForm& f) { return f.Ed_Tcover; }, "hot", "150", false,
     "'hot' is not a valid floating point value"},
    {"SpeedOnPerform", [](TMainForm& f) { return f.EdSpeed; }, "1e999", "45", false,
     "'1e999' is not a valid floating point value"},
    {"CutoffOnPerform", [](TMainForm& f) { return f.EdCutoff; }, "25%", "25", false,
     "'25%' is not a valid floating point value"},
};

class BadInput : public WindowsFixture, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInput, IsShownAndChangesNoFile) {
    const BadInputCase& c = GetParam();
    Start();
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    Type(Main().EdSpeed, QStringLiteral("45"));
    Type(Main().EdCutoff, QStringLiteral("25"));
    Type(Main().Ed_Tcover, QStringLiteral("150"));
    const std::string engines = ReadText(m_dir / "eng_cyl.dat");
    QPushButton* button = c.Save ? Main().BtnSave : Main().BtnPerform;

    Type(c.Box(Main()), QString::fromLatin1(c.Bad));
    const std::size_t before = m_messages.Shown.size();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(m_messages.Shown.size(), before + 1);
    EXPECT_TRUE(m_messages.Shown.back().IsError);
    EXPECT_EQ(m_messages.Shown.back().Text, c.Message);
    EXPECT_EQ(ReadText(m_dir / "eng_cyl.dat"), engines);
    EXPECT_EQ(ReadLines(m_dir / "Results.txt").size(), 3u);
    EXPECT_TRUE(Main().isVisible());

    Type(c.Box(Main()), QString::fromLatin1(c.Good));
    const std::size_t beforeGood = m_messages.Shown.size();
    QTest::mouseClick(button, Qt::LeftButton);
    if (c.Save) {
        // The question before replacing the stored engine, answered OK, "Saving " and the note.
        ASSERT_EQ(m_messages.Shown.size(), beforeGood + 3);
        EXPECT_EQ(m_messages.Shown.back().Text, "Records stored");
        EXPECT_EQ(ReadText(m_dir / "eng_cyl.dat").size(), engines.size());
    } else {
        EXPECT_EQ(m_messages.Shown.size(), beforeGood) << m_messages.Shown.back().Text;
        EXPECT_EQ(ReadLines(m_dir / "Results.txt").size(), 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, BadInput, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
