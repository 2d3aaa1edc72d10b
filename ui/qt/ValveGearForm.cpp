// The "Valve gear" window: its boxes present TGearFormModel's, its pictures the mechanism
// and the valve's travel the model works out.
#include "ui/qt/ValveGearForm.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "display/NumberFormat.h"
#include "ui/charts/GearCharts.h"
#include "ui/qt/FormLayout.h"
#include "ui/qt/QtServices.h"
#include "ui/qt/ResultsWindow.h"

namespace {

constexpr int kTurnStepDeg = 5;
constexpr int kTurnIntervalMs = 40;

const TGearKind kKinds[] = {TGearKind::Harmonic, TGearKind::Walschaerts, TGearKind::StephensonOpen,
                            TGearKind::StephensonCrossed};
const char* const kKindCaptions[] = {"Harmonic law (no gear described)", "Walschaerts",
                                     "Stephenson, open rods", "Stephenson, crossed rods"};

// The mechanism at the slider's crank angle, on one scale for the whole turn.
class TGearDrawing : public QWidget {
  public:
    TGearDrawing(const TGearFormModel& model, const QSlider& crank, QWidget* parent)
        : QWidget(parent), m_model(model), m_crank(crank) {
        setMinimumSize(520, 260);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!m_model.Solved()) {
            painter.drawText(rect(), Qt::AlignCenter,
                             QStringLiteral("The harmonic law: no mechanism to draw"));
            return;
        }
        TGearPoint lowest, highest;
        m_model.Extent(lowest, highest);
        DrawGearPose(painter, QRectF(rect()), m_model.Gear(), m_model.PoseAt(m_crank.value()), lowest, highest);
    }

  private:
    const TGearFormModel& m_model;
    const QSlider& m_crank;
};

QTableWidgetItem* NumberCell(double value, int decimals, char separator) {
    auto* item = new QTableWidgetItem(ToQt(FormatFixed(value, decimals, separator)));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QList<QPointF> Curve(const std::vector<TGearTravelPoint>& travel, double TGearTravelPoint::*value) {
    QList<QPointF> points;
    for (const TGearTravelPoint& point : travel) points.append({point.CrankDeg, point.*value});
    return points;
}

}  // namespace

TValveGearForm::TValveGearForm(IMessageService& messages, char decimalSeparator, TUnitSystem units,
                               QWidget* parent)
    : QWidget(parent), m_messages(messages), m_separator(decimalSeparator), m_model(units, decimalSeparator) {
    setWindowTitle(QStringLiteral("Valve gear"));
    setAttribute(Qt::WA_QuitOnClose, false);
    Heading = new QLabel(this);

    // The dimensions on the left, as a form of captioned boxes under the kind.
    Kind = new QComboBox(this);
    for (const char* caption : kKindCaptions) Kind->addItem(QString::fromLatin1(caption));
    auto* boxes = m_boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Kind of gear"), Kind);
    for (const TGearBox& box : m_model.Boxes) {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(29);
        Boxes.push_back(edit);
        boxes->addRow(ToQt(m_model.Caption(box)), edit);
    }
    ApplyButton = new QPushButton(QStringLiteral("Apply"), this);
    StoreButton = new QPushButton(QStringLiteral("Store with the engine"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ApplyButton);
    buttons->addWidget(StoreButton);
    auto* left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addLayout(buttons);
    left->addStretch(1);

    // The drawing with its crank angle, the events and the valve's travel on the right.
    Crank = new QSlider(Qt::Horizontal, this);
    Crank->setRange(0, 359);
    CrankLabel = new QLabel(this);
    TurnButton = new QPushButton(QStringLiteral("Turn the crank"), this);
    Drawing = new TGearDrawing(m_model, *Crank, this);
    auto* crankRow = new QHBoxLayout;
    crankRow->addWidget(new QLabel(QStringLiteral("Crank angle"), this));
    crankRow->addWidget(Crank, 1);
    crankRow->addWidget(CrankLabel);
    crankRow->addWidget(TurnButton);
    Events = new QTableWidget(4, 4, this);
    Events->setHorizontalHeaderLabels({QStringLiteral("Front crank (deg)"), QStringLiteral("Front piston (% stroke)"),
                                       QStringLiteral("Back crank (deg)"), QStringLiteral("Back piston (% stroke)")});
    Events->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Events->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Events->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    Events->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ChartView = new QChartView(this);
    ChartView->setRenderHint(QPainter::Antialiasing);
    ChartView->setMinimumHeight(280);
    auto* right = new QVBoxLayout;
    right->addWidget(Heading);
    right->addWidget(Drawing, 2);
    right->addLayout(crankRow);
    right->addWidget(Events);
    right->addWidget(ChartView, 2);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    m_timer = new QTimer(this);
    m_timer->setInterval(kTurnIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TValveGearForm::TurnStep);
    connect(TurnButton, &QPushButton::clicked, this, [this] {
        m_stepsLeft = 360 / kTurnStepDeg;
        m_timer->start();
    });
    connect(Crank, &QSlider::valueChanged, this, [this](int deg) {
        CrankLabel->setText(QStringLiteral("%1\u00B0").arg(deg, 3));
        Drawing->update();
    });
    connect(Kind, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        TakeBoxes();
        m_model.SetKind(kKinds[index]);
        FillBoxes();
    });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(StoreButton, &QPushButton::clicked, this, [this] { StoreClick(); });
    CrankLabel->setText(QStringLiteral("%1\u00B0").arg(0, 3));
    CloseOnEscape(*this);
    resize(1200, 820);
}

void TValveGearForm::FillBoxes() {
    for (std::size_t i = 0; i < Boxes.size(); ++i) {
        const TEditBox& box = m_model.Boxes[i].Box;
        Boxes[i]->setText(ToQt(box.Text));
        Boxes[i]->setEnabled(box.Enabled);
        // The captions follow the units.
        if (auto* label = qobject_cast<QLabel*>(m_boxes->labelForField(Boxes[i])))
            label->setText(ToQt(m_model.Caption(m_model.Boxes[i])));
    }
    const auto kind = static_cast<int>(std::find(std::begin(kKinds), std::end(kKinds), m_model.Kind()) - kKinds);
    const QSignalBlocker quiet(Kind);
    Kind->setCurrentIndex(kind);
}

void TValveGearForm::TakeBoxes() {
    for (std::size_t i = 0; i < Boxes.size(); ++i) m_model.Boxes[i].Box.Text = FromQt(Boxes[i]->text());
}

void TValveGearForm::FocusOnFailedBox() {
    for (std::size_t i = 0; i < Boxes.size(); ++i)
        if (m_model.FocusBox == &m_model.Boxes[i].Box)
            Boxes[i]->setFocus();
}

void TValveGearForm::ShowGear(const INDATA& engine, double cutoffPercent, const TGearRecord& gear) {
    m_timer->stop();
    const bool shown = ReadOrShow(m_messages, [&] { m_model.Load(engine, cutoffPercent, gear); });
    FillBoxes();
    if (!shown)
        FocusOnFailedBox();
    ShowFigures();
}

void TValveGearForm::SetUnits(TUnitSystem units) {
    TakeBoxes();
    m_model.SetUnits(units);
    FillBoxes();
    ShowFigures();
}

bool TValveGearForm::ApplyClick() {
    TakeBoxes();
    m_model.FocusBox = nullptr;
    if (!ReadOrShow(m_messages, [this] { m_model.Apply(); })) {
        FocusOnFailedBox();
        return false;
    }
    ShowFigures();
    return true;
}

void TValveGearForm::StoreClick() {
    if (ApplyClick() && OnStore)
        RunHandler(m_messages, [this] { OnStore(m_model.EngineName(), m_model.Gear()); });
}

void TValveGearForm::TurnStep() {
    Crank->setValue((Crank->value() + kTurnStepDeg) % 360);
    if (--m_stepsLeft <= 0)
        m_timer->stop();
}

bool TValveGearForm::Turning() const {
    return m_timer->isActive();
}

void TValveGearForm::ShowFigures() {
    Heading->setText(QStringLiteral("%1 at %2 % cut-off on the front, %3 % on the back")
                         .arg(ToQt(m_model.EngineName()), ToQt(FormatPlain(m_model.CutoffPercent(), m_separator)),
                              ToQt(FormatFixed(m_model.BackCutoffPercent(), kPistonDecimals, m_separator))));
    QStringList captions;
    const auto rows = m_model.Events();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        captions.append(QString::fromLatin1(rows[i].Caption));
        const TValveEventPoint* sides[] = {&rows[i].Front, &rows[i].Back};
        for (int side = 0; side < 2; ++side) {
            Events->setItem(row, 2 * side, NumberCell(sides[side]->CrankDeg, kCrankDecimals, m_separator));
            Events->setItem(row, 2 * side + 1, NumberCell(sides[side]->PistonPercent, kPistonDecimals, m_separator));
        }
    }
    Events->setVerticalHeaderLabels(captions);
    const std::vector<TGearTravelPoint> travel = m_model.Travel();
    const QList<QPointF> gear = Curve(travel, &TGearTravelPoint::Gear);
    const QList<QPointF> harmonic = Curve(travel, &TGearTravelPoint::Harmonic);
    QChart* chart = BuildValveTravelChart(gear, harmonic, m_model.LapShown(), m_model.Units());
    QChart* previous = ChartView->chart();
    ChartView->setChart(chart);
    delete previous;
    Drawing->update();
}

QChart* TValveGearForm::Chart() const {
    return ChartView->chart();
}
