// The results window "PERFORMANCE": its layout and handlers; it computes nothing itself.
#include "ui/qt/DisplayUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "display/NumberFormat.h"
#include "ui/forms/DisplayUnits.h"
#include "ui/forms/PlotModels.h"
#include "ui/qt/CanvasView.h"
#include "ui/qt/FilmUnit.h"
#include "ui/qt/FlowUnit.h"
#include "ui/qt/FormLayout.h"
#include "ui/qt/QtServices.h"
#include "ui/qt/ValveUnit.h"

namespace {

struct TFixedLabel {
    const char* Caption;
    int Left, Top;
};

constexpr TFixedLabel kFixedLabels[] = {
    {"ENGINE:", 7, 0},
    {"Speed", 13, 13},
    {"Cut-off", 13, 26},
    {"%", 130, 26},
    {"Cover temp", 13, 39},
    {"Steam Consumption  (lb/hr)", 33, 91},
    {"Indicated Horsepower  ", 33, 104},
    {"Indicated Efficiency   (%)", 33, 117},
    {"Blastpipe  Pressure (psig)", 33, 130},
    {"Average MEP              (psi)  ", 33, 143},
    {"Indicated Tractive Effort (lb)", 33, 156},
    {"MEP/Steam chest pressure", 39, 176},
    {"Front", 33, 189},
    {"Back", 111, 189},
    {"Relative steam consumption", 39, 208},
    {"Front", 33, 221},
    {"Back", 111, 221},
    {"FLOW", 26, 254},
    {"CHARACTERISTICS :", 26, 273},
    {"Pressure", 13, 299},
    {"Front", 39, 488},
    {"Back", 254, 488},
};

// A value label sizes itself to its text; a value edit box has a fixed size.
struct TValueControl {
    TSlot Slot;
    int Left, Top;
    int Width, Height;  // 0 for a label
};

constexpr TValueControl kValueControls[] = {
    {TSlot::LbEngName, 65, 0, 0, 0},     {TSlot::Lbi, 195, 0, 0, 0},
    {TSlot::EdSpeed, 91, 13, 40, 14},    {TSlot::LblSpeed, 130, 13, 0, 0},
    {TSlot::LbBackCo, 161, 25, 0, 0},    {TSlot::EdCutoff, 91, 26, 40, 14},
    {TSlot::Ed_Tcover, 91, 39, 46, 14},  {TSlot::R_Stcons, 189, 91, 0, 0},
    {TSlot::LbStmV, 228, 91, 0, 0},      {TSlot::R_Ihp, 189, 104, 0, 0},
    {TSlot::R_Effy, 189, 117, 0, 0},     {TSlot::R_Bpress, 189, 130, 0, 0},
    {TSlot::R_Mep, 189, 143, 0, 0},      {TSlot::R_Teff, 189, 156, 0, 0},
    {TSlot::R_MepF, 65, 189, 0, 0},      {TSlot::R_MepB, 143, 189, 0, 0},
    {TSlot::R_StmF, 65, 221, 0, 0},      {TSlot::R_StmB, 143, 221, 0, 0},
    {TSlot::EdSonic, 156, 247, 118, 20}, {TSlot::EdCrit, 156, 273, 118, 20},
    {TSlot::EdCret, 156, 293, 118, 19},  {TSlot::LbHo, 23, 516, 0, 0},
};

}  // namespace

TDisplayForm::TDisplayForm(TDisplaySlots& displaySlots, IMessageService& messages, IFormPrinter& printer,
                           QWidget* parent)
    : QWidget(parent), m_slots(displaySlots), m_messages(messages), m_printer(printer) {
    // Closing this window only hides it; the main window alone ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    m_slots.OnTextChanged = [this](TSlot slot) { ShowText(slot); };
    m_slots.OnShowRequested = [this] { ShowAndRaise(*this); };
    Refresh();
}

TDisplayForm::~TDisplayForm() {
    m_slots.OnTextChanged = nullptr;
    m_slots.OnShowRequested = nullptr;
}

void TDisplayForm::CreateControls() {
    // Outer size 293 x 574 less a standard frame and caption.
    TFormLayout layout(*this, 96, 10);
    layout.SetUpForm("PERFORMANCE", 108, 93, 285, 540, false);
    const QColor face = layout.ButtonFace();

    layout.Bevel(20, 85, 247, 156);
    for (const TFixedLabel& label : kFixedLabels) {
        QLabel* shown = layout.Label(label.Caption, label.Left, label.Top);
        const std::string caption = label.Caption;
        if (FigureCaption(caption, TUnitSystem::Metric) != caption)
            m_captions.emplace_back(shown, caption);
        else if (caption == "Pressure")
            LbPressureAxis = shown;
    }
    const QColor lime(0, 255, 0);
    layout.Label("S/chest", 0, 338, 11, lime);
    LbChestPressure = layout.Label("", 0, 351, 11, lime);
    LbChestPressure->setObjectName(QStringLiteral("LbChestPressure"));
    LbChestPressure->hide();
    layout.Label("Atmos.", 0, 468, 11, lime);

    for (const TValueControl& value : kValueControls) {
        QWidget* control = nullptr;
        if (value.Width == 0) {
            const bool name = value.Slot == TSlot::LbEngName;
            control = layout.Label("", value.Left, value.Top, name ? 11 : 0, {}, name);
        } else {
            QLineEdit* edit = layout.Edit(value.Left, value.Top, value.Width, value.Height, face, false);
            // The figures are what the calculation found: they can be selected and copied,
            // never typed over (a typed figure would print as if calculated).
            edit->setReadOnly(true);
            if (value.Slot == TSlot::EdSpeed || value.Slot == TSlot::EdCutoff)
                edit->setFocusPolicy(Qt::ClickFocus);
            control = edit;
        }
        control->setObjectName(QString::fromLatin1(SlotName(value.Slot)));
        m_controls[static_cast<int>(value.Slot)] = control;
    }

    BtPrint = layout.Button("Print Form", 208, 0, 61, 20);
    BtValve = layout.Button("More Detail", 13, 59, 72, 20);
    BtFilm = layout.Button("Liquid film", 98, 59, 60, 20);
    BtnClose = layout.Button("Clear", 208, 59, 61, 20);
    IndCard = layout.Image(m_slots.IndCard, 46, 319, 221, 163);
    // Warnings of the calculation in the free space right of LbHo, below the card's
    // captions; no control moves for them.
    LbWarnings = layout.Label("", 62, 502, 9, QColor(128, 0, 0));
    LbWarnings->setObjectName(QStringLiteral("LbWarnings"));
    LbWarnings->setWordWrap(true);
    LbWarnings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LbWarnings->setGeometry(layout.Rect(62, 502, 221, 38));
    TFormLayout::SetVisualTabOrder(*this);
    CloseOnEscape(*this);

    connect(BtnClose, &QPushButton::clicked, this,
            [this] { RunHandler(m_messages, [this] { BtnCloseClick(); }); });
    connect(BtPrint, &QPushButton::clicked, this,
            [this] { RunHandler(m_messages, [this] { BtPrintClick(); }); });
    connect(BtValve, &QPushButton::clicked, this,
            [this] { RunHandler(m_messages, [this] { BtValveClick(); }); });
    connect(BtFilm, &QPushButton::clicked, this,
            [this] { RunHandler(m_messages, [this] { BtFilmClick(); }); });
}

void TDisplayForm::SetPlotForms(TValveForm* valve, TFlowForm* flow, TFilmForm* film) {
    m_valve = valve;
    m_flow = flow;
    m_film = film;
}

QString TDisplayForm::ControlText(TSlot slot) const {
    if (auto* label = qobject_cast<QLabel*>(Control(slot)))
        return label->text();
    return static_cast<QLineEdit*>(Control(slot))->text();
}

void TDisplayForm::SetUnits(TUnitSystem units) {
    m_units = units;
    for (auto& [label, imperial] : m_captions) {
        label->setText(ToQt(FigureCaption(imperial, units)));
        label->adjustSize();
    }
    LbPressureAxis->setText(units == TUnitSystem::Metric ? QStringLiteral("Pressure (bar g)")
                                                         : QStringLiteral("Pressure"));
    LbPressureAxis->adjustSize();
    Refresh();
}

void TDisplayForm::ShowPressureAxis() {
    // Imperial shows the card as it always has; metric gives the steam chest's pressure.
    const double chest = CardChestPressure(m_slots, m_units);
    const bool shown = m_units == TUnitSystem::Metric && !std::isnan(chest);
    LbChestPressure->setText(shown ? ToQt(FormatDisplay(chest, m_slots.DecimalSeparator)) : QString());
    LbChestPressure->adjustSize();
    LbChestPressure->setVisible(shown);
}

void TDisplayForm::ShowText(TSlot slot) {
    // The speed's text follows its unit's: a switch of engine kind changes both.
    if (slot == TSlot::LblSpeed)
        ShowText(TSlot::EdSpeed);
    if (slot == TSlot::R_Stcons)
        ShowPressureAxis();
    const QString text = ToQt(ShownSlotText(m_slots, slot, m_units));
    if (auto* label = qobject_cast<QLabel*>(Control(slot))) {
        label->setText(text);
        label->adjustSize();
        // The pass count changes while the calculation holds the event loop.
        if (slot == TSlot::Lbi && label->isVisible())
            label->repaint();
        return;
    }
    auto* edit = static_cast<QLineEdit*>(Control(slot));
    if (edit->text() != text) {
        edit->setText(text);
        edit->setCursorPosition(0);
    }
}

void TDisplayForm::Refresh() {
    for (int i = 0; i < kSlotCount; ++i) ShowText(static_cast<TSlot>(i));
    RefreshCard();
}

void TDisplayForm::RefreshCard() {
    ShowPressureAxis();
    IndCard->update();
}

void TDisplayForm::SetWarnings(const std::vector<std::string>& warnings) {
    QStringList lines;
    for (const std::string& warning : warnings) lines.append(ToQt(warning));
    const QString text = lines.join(QLatin1Char('\n'));
    LbWarnings->setText(text);
    LbWarnings->setToolTip(text);
}

void TDisplayForm::BtnCloseClick() {
    ClearDisplay(m_slots);
    SetWarnings({});
    RefreshCard();
}

void TDisplayForm::BtPrintClick() {
    if (m_messages.Show("Are you sure?", "Message", TButtons::OkCancel) != TModalResult::Ok)
        return;
    m_printer.PrintForm(*this);
}

void TDisplayForm::BtValveClick() {
    ShowAndRaise(*m_valve);
    m_valve->Plot();
    ShowAndRaise(*m_flow);
    m_flow->Plot();
}

void TDisplayForm::BtFilmClick() {
    ShowAndRaise(*m_film);
    m_film->Plot();
}
