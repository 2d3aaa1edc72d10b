// The results window "PERFORMANCE": presents the display slots and the indicator card,
// clears them, prints itself after confirmation and opens the three plots.
#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "base/Units.h"
#include "display/DisplaySlots.h"

class QLabel;
class QLineEdit;
class QPushButton;
class IFormPrinter;
class IMessageService;
class TCanvasView;
class TValveForm;
class TFlowForm;
class TFilmForm;

class TDisplayForm : public QWidget {
  public:
    // Listens to the slots' text changes and display requests for the form's lifetime.
    TDisplayForm(TDisplaySlots& displaySlots, IMessageService& messages, IFormPrinter& printer,
                 QWidget* parent = nullptr);
    ~TDisplayForm() override;

    // The plot forms are created after this one; "More Detail" and "Liquid film" open them.
    void SetPlotForms(TValveForm* valve, TFlowForm* flow, TFilmForm* film);

    // The control that presents a slot: a QLabel or a QLineEdit.
    QWidget* Control(TSlot slot) const { return m_controls[static_cast<int>(slot)]; }
    QString ControlText(TSlot slot) const;

    // Every text and the card from the slots.
    void Refresh();
    // The warnings of the last calculation, one a line, under the card's captions.
    void SetWarnings(const std::vector<std::string>& warnings);
    void RefreshCard();
    // The figures, their captions, the speed's unit and the card's pressure axis in the
    // units given, from the figures the slots hold: nothing is calculated.
    void SetUnits(TUnitSystem units);
    TUnitSystem Units() const { return m_units; }

    TCanvasView* IndCard = nullptr;
    QPushButton* BtPrint = nullptr;
    QPushButton* BtValve = nullptr;
    QPushButton* BtFilm = nullptr;
    QPushButton* BtnClose = nullptr;
    QLabel* LbWarnings = nullptr;
    // The card's pressure axis: its caption, and in metric the steam chest's gauge
    // pressure beside the line that stands for it.
    QLabel* LbPressureAxis = nullptr;
    QLabel* LbChestPressure = nullptr;

  private:
    void CreateControls();
    void ShowText(TSlot slot);
    void ShowPressureAxis();
    void BtnCloseClick();
    void BtPrintClick();
    void BtValveClick();
    void BtFilmClick();

    TDisplaySlots& m_slots;
    IMessageService& m_messages;
    IFormPrinter& m_printer;
    std::array<QWidget*, kSlotCount> m_controls{};
    // The captions of the figures with units, each with its imperial text.
    std::vector<std::pair<QLabel*, std::string>> m_captions;
    TUnitSystem m_units = TUnitSystem::Imperial;
    TValveForm* m_valve = nullptr;
    TFlowForm* m_flow = nullptr;
    TFilmForm* m_film = nullptr;
};
