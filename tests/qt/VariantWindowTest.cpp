// File > Save as variant... on the engine definition form: the name box proposes the shown
// engine's name, the slots as typed are stored under the name given (Latin-1 in the record)
// and the variant is selected; cancelling the box stores nothing.
#include "tests/qt/QtTestSupport.h"
#include "tests/support/EngineFiles.h"
#include "tests/support/TestNaming.h"

namespace {

struct VariantWindowCase {
    std::string name;
    QString answer;  // what the name box answers; empty: Cancel
};

class VariantWindow : public WindowsFixture, public ::testing::WithParamInterface<VariantWindowCase> {};

TEST_P(VariantWindow, StoresTheTypedSlotsUnderTheNameGiven) {
    const VariantWindowCase& c = GetParam();
    Start();
    const QString base = QStringLiteral("LMS Black Five 4-6-0");
    SelectEngine(base);
    Type(Main().Slot(TDataSlot::Ed_Lap), QStringLiteral("1.75"));
    const fs::path library = m_dir / "eng_cyl.dat";
    const std::vector<INDATA> before = libtest::ReadEngines(library);
    m_messages.Shown.clear();

    QString proposed;
    Main().ChooseVariantName = [&](const QString& shown) {
        proposed = shown;
        return c.answer;
    };
    QAction* entry = nullptr;
    for (QAction* action : Main().FileMenu()->actions())
        if (action->text() == QStringLiteral("Save as variant..."))
            entry = action;
    ASSERT_NE(entry, nullptr);
    entry->trigger();

    EXPECT_EQ(proposed, base);
    EXPECT_EQ(m_messages.Shown, std::vector<TShownBox>{});
    const std::vector<INDATA> after = libtest::ReadEngines(library);
    if (c.answer.isEmpty()) {
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(libtest::SameBytes(after[i], before[i]));
        EXPECT_EQ(Main().CbEngine->currentText(), base);
        return;
    }
    // The base keeps its record; the variant comes last, with the lap typed.
    ASSERT_EQ(after.size(), before.size() + 1);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(libtest::SameBytes(after[i], before[i]));
    EXPECT_EQ(RecordName(after.back()), FromQt(c.answer));
    EXPECT_EQ(double{after.back().Lap}, 1.75);
    EXPECT_EQ(Main().CbEngine->currentText(), c.answer);
    EXPECT_EQ(Main().EdName->text(), c.answer);
    EXPECT_GE(Main().CbEngine->findText(c.answer), 0);
    EXPECT_EQ(Main().Slot(TDataSlot::Ed_Lap)->text(), QStringLiteral("1.75"));
}

INSTANTIATE_TEST_SUITE_P(Window, VariantWindow,
                         ::testing::Values(VariantWindowCase{"Named",
                                                             QStringLiteral("Black Five long lap \u00E9")},
                                           VariantWindowCase{"Cancelled", QString()}),
                         testsupport::CaseName());

}  // namespace
