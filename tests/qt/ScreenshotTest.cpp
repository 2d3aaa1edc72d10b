// Pictures of the five windows after one calculation, for the documentation. Runs when
// STEAMCARD_SCREENSHOTS names the folder to write them to (tools/screenshots.sh).
#include <cstdlib>

#include "tests/qt/QtTestSupport.h"

namespace {

class Screenshots : public WindowsFixture {};

TEST_F(Screenshots, FiveWindowsAfterACalculation) {
    const char* folder = std::getenv("STEAMCARD_SCREENSHOTS");
    if (!folder || !*folder)
        GTEST_SKIP() << "set STEAMCARD_SCREENSHOTS to the folder for the pictures";

    TSteamcardWindows& w = Start();
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    QTest::mouseClick(Display().BtValve, Qt::LeftButton);
    QTest::mouseClick(Display().BtFilm, Qt::LeftButton);
    ASSERT_FALSE(Display().ControlText(TSlot::R_Ihp).isEmpty());

    const std::pair<QWidget*, const char*> pictures[] = {{w.MainForm.get(), "main.png"},
                                                         {w.DisplayForm.get(), "display.png"},
                                                         {w.ValveForm.get(), "pressure.png"},
                                                         {w.FlowForm.get(), "flow.png"},
                                                         {w.FilmForm.get(), "film.png"}};
    for (const auto& [form, file] : pictures) {
        const fs::path path = fs::path(folder) / file;
        EXPECT_TRUE(form->grab().save(QString::fromStdString(path.string()))) << path;
    }
}

}  // namespace
