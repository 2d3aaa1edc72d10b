// The "Valve gear" window: the kind and dimensions of the engine's valve gear, a drawing of
// the mechanism at a crank angle chosen on a slider (a button turns the crank through a
// revolution), the events of both sides and the valve's displacement against the crank
// angle beside the harmonic law of the same lap and lead.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "ui/forms/GearModel.h"

class QChart;
class QChartView;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class QTimer;

class TValveGearForm : public QWidget {
    Q_OBJECT

  public:
    TValveGearForm(IMessageService& messages, char decimalSeparator, TUnitSystem units = TUnitSystem::Imperial,
                   QWidget* parent = nullptr);

    // Shows `gear` of `engine`, worked out for the front cut-off `cutoffPercent`; a gear the
    // calculation refuses is shown in its boxes with the reason in a message box.
    void ShowGear(const INDATA& engine, double cutoffPercent, const TGearRecord& gear);
    // The boxes in `units` from now on.
    void SetUnits(TUnitSystem units);

    // "Apply": the boxes read and checked; the drawing, the table and the chart show the
    // gear they hold. False, after the message, when a box or the gear is refused.
    bool ApplyClick();
    // "Store": applied, then handed to OnStore with the engine's name.
    void StoreClick();
    // One step of the revolution "Turn the crank" starts: the slider on by 5 degrees; the
    // turn stops after a whole revolution, where it began.
    void TurnStep();
    bool Turning() const;

    TGearFormModel& Model() { return m_model; }
    QChart* Chart() const;

    // Receives the gear "Store" keeps, with its engine's name as the record holds it.
    std::function<void(const std::string& engine, const TGearRecord& gear)> OnStore;

    QLabel* Heading = nullptr;
    QComboBox* Kind = nullptr;
    std::vector<QLineEdit*> Boxes;  // one per TGearFormModel::Boxes
    QPushButton* ApplyButton = nullptr;
    QPushButton* StoreButton = nullptr;
    QWidget* Drawing = nullptr;
    QSlider* Crank = nullptr;  // crank angle, whole degrees from the front dead centre
    QLabel* CrankLabel = nullptr;
    QPushButton* TurnButton = nullptr;
    QTableWidget* Events = nullptr;  // a row per event; crank and piston of each side
    QChartView* ChartView = nullptr;

  private:
    void FillBoxes();
    void TakeBoxes();
    void ShowFigures();
    void FocusOnFailedBox();

    IMessageService& m_messages;
    char m_separator;
    TGearFormModel m_model;
    QFormLayout* m_boxes = nullptr;
    QTimer* m_timer = nullptr;
    int m_stepsLeft = 0;
};
