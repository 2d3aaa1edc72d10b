// The named slots through which the calculation and the engine definition form
// show what they compute: display texts, the display request, the card image and
// the three plot data records. Plain data; the windows present it.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "display/Canvas.h"

enum class TSlot {
    LbEngName,
    LblSpeed,
    EdSpeed,
    EdCutoff,
    Ed_Tcover,
    LbBackCo,
    Lbi,
    R_Stcons,
    LbStmV,
    R_Ihp,
    R_Effy,
    R_Bpress,
    R_Mep,
    R_Teff,
    R_MepF,
    R_MepB,
    R_StmF,
    R_StmB,
    LbHo,
    EdSonic,
    EdCrit,
    EdCret,
    Count
};
inline constexpr int kSlotCount = static_cast<int>(TSlot::Count);

// The control name of a slot, e.g. "R_Stcons".
const char* SlotName(TSlot slot);

inline constexpr int kPlotPoints = 360;  // crank degrees 0..359; element 0 is never written

struct TPressurePlotData {
    // The steam-chest pressure the ratios are of, MPa abs.
    double ChestMpa = 0;
    double XadmB = 0;
    double XadmF = 0;
    double ExhRatio = 0;
    std::array<double, kPlotPoints> XBack{};
    std::array<double, kPlotPoints> PBack{};
    std::array<double, kPlotPoints> XFront{};
    std::array<double, kPlotPoints> PFront{};
};

struct TFlowPlotData {
    double XadmB = 0;
    double XadmF = 0;
    std::array<double, kPlotPoints> XBack{};
    std::array<double, kPlotPoints> FlowBack{};
    std::array<double, kPlotPoints> XFront{};
    std::array<double, kPlotPoints> FlowFront{};
};

struct TFilmPlotData {
    std::array<double, kPlotPoints> XBack{};
    std::array<double, kPlotPoints> ThickBack{};  // mm
    std::array<double, kPlotPoints> XFront{};
    std::array<double, kPlotPoints> ThickFront{};  // mm
};

inline constexpr int kCardWidth = 221;
inline constexpr int kCardHeight = 163;

class TDisplaySlots {
  public:
    // Replaces the text; tells the listener when it differs from the old text. The slot
    // then holds no figure.
    void SetText(TSlot slot, const std::string& text);
    const std::string& Text(TSlot slot) const { return m_texts[static_cast<int>(slot)]; }
    // A figure in the units it is calculated in: its text is FormatDisplay of the value,
    // and the value is kept, so that a window can show it in other units. Tells the
    // listener when the text or the value changes.
    void SetFigure(TSlot slot, double value);
    // The value behind the slot's text, or not a number when the text is no figure.
    double Figure(TSlot slot) const { return m_figures[static_cast<int>(slot)]; }

    // The display form is to be shown and brought to the front.
    void RequestShow();
    int ShowRequests() const { return m_showRequests; }

    // Decimal separator of the user's locale, for numbers shown on the forms.
    char DecimalSeparator = '.';

    TCanvas IndCard{kCardWidth, kCardHeight};
    TPressurePlotData Pressure;
    TFlowPlotData Flow;
    TFilmPlotData Film;

    // Listeners of the windows; empty in models without windows.
    std::function<void(TSlot)> OnTextChanged;
    std::function<void()> OnShowRequested;

  private:
    std::array<std::string, kSlotCount> m_texts{};
    std::array<double, kSlotCount> m_figures = NoFigures();
    static std::array<double, kSlotCount> NoFigures();
    int m_showRequests = 0;
};
