// View > Units: the choice kept between runs, the engine form in millimetres and bar g
// with the record kept bit for bit, and the PERFORMANCE window's figures redrawn in metric
// units from the same calculation.
#include <QLabel>
#include <QMenuBar>
#include <cstring>

#include "base/Units.h"
#include "display/NumberFormat.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/EngineFiles.h"

namespace {

const QString kBlackFive = QStringLiteral("LMS Black Five 4-6-0");

// The record of that name in a library file; a zeroed record when there is none.
INDATA Record(const fs::path& file, const QString& name) {
    for (const INDATA& e : libtest::ReadEngines(file))
        if (RecordName(e) == name.toStdString())
            return e;
    ADD_FAILURE() << "no engine " << name.toStdString();
    return {};
}

class UnitsWindows : public WindowsFixture {
  protected:
    QString LabelText(QWidget& form, const char* name) {
        auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->text() : QStringLiteral("<no label>");
    }
    // The display form's fixed label of that text, in either units.
    bool DisplayHasLabel(const QString& text) {
        for (const QLabel* label : Display().findChildren<QLabel*>())
            if (label->text() == text)
                return true;
        return false;
    }
    void SaveShownEngine() {
        m_messages.Answers = {TModalResult::Ok, TModalResult::Ok};  // replace it; save anyway
        QTest::mouseClick(Main().BtnSave, Qt::LeftButton);
    }
};

TEST_F(UnitsWindows, TheMenuChoiceIsKeptForTheNextRun) {
    Start();
    QStringList menus;
    for (QAction* menu : Main().findChild<QMenuBar*>()->actions()) menus.append(menu->text());
    EXPECT_EQ(menus,
              (QStringList{QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Tools")}));
    QAction* imperial = Main().UnitsAction(TUnitSystem::Imperial);
    QAction* metric = Main().UnitsAction(TUnitSystem::Metric);
    EXPECT_TRUE(imperial->isChecked());
    EXPECT_FALSE(metric->isChecked());
    EXPECT_EQ(LabelText(Main(), "Label4"), QStringLiteral("Steam lap  (in)"));

    metric->trigger();
    EXPECT_TRUE(metric->isChecked());
    EXPECT_FALSE(imperial->isChecked());
    EXPECT_EQ(Main().Model().Units(), TUnitSystem::Metric);
    EXPECT_EQ(LabelText(Main(), "Label4"), QStringLiteral("Steam lap  (mm)"));
    EXPECT_EQ(LabelText(Main(), "Label14"), QStringLiteral("Steam chest pressure (bar g)"));
    EXPECT_TRUE(DisplayHasLabel(QStringLiteral("Steam Consumption  (kg/h)")));

    // The next run starts in the units chosen, then back in imperial when chosen so.
    m_windows.reset();
    Start();
    EXPECT_TRUE(Main().UnitsAction(TUnitSystem::Metric)->isChecked());
    EXPECT_EQ(Main().Model().Units(), TUnitSystem::Metric);
    EXPECT_EQ(Display().Units(), TUnitSystem::Metric);
    EXPECT_EQ(LabelText(Main(), "Label4"), QStringLiteral("Steam lap  (mm)"));
    Main().UnitsAction(TUnitSystem::Imperial)->trigger();
    m_windows.reset();
    Start();
    EXPECT_TRUE(Main().UnitsAction(TUnitSystem::Imperial)->isChecked());
    EXPECT_EQ(LabelText(Main(), "Label4"), QStringLiteral("Steam lap  (in)"));
    EXPECT_TRUE(DisplayHasLabel(QStringLiteral("Steam Consumption  (lb/hr)")));
}

TEST_F(UnitsWindows, TheFormInMetricKeepsTheRecordAndStoresTypedMillimetresAsInches) {
    Start();
    Main().UnitsAction(TUnitSystem::Metric)->trigger();
    const std::vector<char> before = libtest::ReadBytes(m_dir / "eng_cyl.dat");
    const INDATA sample = Record(m_dir / "eng_cyl.dat", kBlackFive);
    ClickEngine(kBlackFive);
    EXPECT_EQ(Main().Slot(TDataSlot::Ed_Dp)->text(), QString::fromStdString(FormatSlot(sample.Dp * 25.4)));
    EXPECT_EQ(Main().LblSpeed->text(), QStringLiteral("km/h"));

    // Saved as shown: the record is the one it was.
    SaveShownEngine();
    const INDATA saved = Record(m_dir / "eng_cyl.dat", kBlackFive);
    EXPECT_EQ(std::memcmp(&saved, &sample, sizeof saved), 0);
    EXPECT_EQ(libtest::ReadBytes(m_dir / "eng_cyl.dat").size(), before.size());

    // A lap typed in mm is stored in inches.
    ClickEngine(kBlackFive);
    Type(Main().Slot(TDataSlot::Ed_Lap), QStringLiteral("25.4"));
    SaveShownEngine();
    EXPECT_EQ(double{Record(m_dir / "eng_cyl.dat", kBlackFive).Lap}, 1.0);
}

// A figure of the window in metric is the calculated figure times its factor, with the
// display's digits; the figures without units and the card do not change, and nothing is
// calculated again.
struct FigureFactor {
    TSlot slot;
    double factor;
};

TEST_F(UnitsWindows, PerformanceFiguresInMetricAreTheImperialOnesTimesTheFactors) {
    TSteamcardWindows& w = Start();
    ClickEngine(kBlackFive);
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    ASSERT_FALSE(Display().ControlText(TSlot::R_Stcons).isEmpty());
    std::vector<QString> imperial;
    for (int i = 0; i < kSlotCount; ++i) imperial.push_back(Display().ControlText(static_cast<TSlot>(i)));
    const QImage card = Shown(Display().IndCard);
    const std::size_t resultLines = ReadLines(m_dir / "Results.txt").size();
    EXPECT_FALSE(Display().LbChestPressure->isVisible());

    Main().UnitsAction(TUnitSystem::Metric)->trigger();
    const FigureFactor factors[] = {
        {TSlot::R_Stcons, kKilogramsPerPound},
        {TSlot::R_Ihp, kWattsPerHorsepower / 1000},
        {TSlot::R_Bpress, kKilopascalsPerPsi},
        {TSlot::R_Mep, kKilopascalsPerPsi / 100},
        {TSlot::R_Teff, kKilogramsPerPound * kStandardGravity / 1000},
        {TSlot::EdSpeed, kKilometresPerMile},
    };
    for (const FigureFactor& f : factors) {
        const double figure = w.Slots.Figure(f.slot);
        ASSERT_FALSE(std::isnan(figure)) << SlotName(f.slot);
        EXPECT_EQ(Display().ControlText(f.slot), QString::fromStdString(FormatDisplay(figure * f.factor)))
            << SlotName(f.slot);
        EXPECT_NE(Display().ControlText(f.slot), imperial[static_cast<int>(f.slot)]) << SlotName(f.slot);
    }
    EXPECT_EQ(Display().ControlText(TSlot::LblSpeed), QStringLiteral("km/h"));
    for (TSlot same :
         {TSlot::R_Effy, TSlot::R_MepF, TSlot::R_StmB, TSlot::EdCutoff, TSlot::Ed_Tcover, TSlot::LbHo})
        EXPECT_EQ(Display().ControlText(same), imperial[static_cast<int>(same)]) << SlotName(same);
    EXPECT_TRUE(DisplayHasLabel(QStringLiteral("Pressure (bar g)")));
    const INDATA sample = Record(m_dir / "eng_cyl.dat", kBlackFive);
    EXPECT_TRUE(Display().LbChestPressure->isVisible());
    EXPECT_EQ(Display().LbChestPressure->text(),
              QString::fromStdString(FormatDisplay(sample.po * 0.06894757)));
    EXPECT_EQ(Shown(Display().IndCard), card);
    EXPECT_EQ(ReadLines(m_dir / "Results.txt").size(), resultLines);

    // Back in imperial, every text is the calculation's own again; "Clear" leaves no figure
    // to convert.
    Main().UnitsAction(TUnitSystem::Imperial)->trigger();
    for (int i = 0; i < kSlotCount; ++i)
        EXPECT_EQ(Display().ControlText(static_cast<TSlot>(i)), imperial[i])
            << SlotName(static_cast<TSlot>(i));
    EXPECT_FALSE(Display().LbChestPressure->isVisible());
    Main().UnitsAction(TUnitSystem::Metric)->trigger();
    QTest::mouseClick(Display().BtnClose, Qt::LeftButton);
    EXPECT_EQ(Display().ControlText(TSlot::R_Stcons), QString());
    EXPECT_FALSE(Display().LbChestPressure->isVisible());
}

}  // namespace
