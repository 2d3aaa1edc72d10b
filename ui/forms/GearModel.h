// The "Valve gear" window as a plain model: the kind and the dimensions of the engine's
// valve gear in boxes read and checked as the engine form reads and checks its slots, and,
// once they pass, the mechanism solved for the engine's cut-off: its pose at any crank
// angle, the events of both sides and the valve's travel beside the harmonic law of the
// same lap and lead.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calc/LinkMotion.h"
#include "calc/ValveEvents.h"
#include "library/GearFields.h"
#include "library/Record.h"
#include "ui/forms/MainModel.h"

// A box of the form: its field of GearFields(), its text in the units shown, enabled when
// the kind of gear shown reads the field.
struct TGearBox {
    const TGearField* Field = nullptr;
    TEditBox Box;
};

// One row of the events table: an event of both sides, as the valve events window shows them.
struct TGearEventRow {
    const char* Caption = "";
    TValveEventPoint Front, Back;
};

// The valve's displacement from mid-position at one crank angle from the front dead centre,
// in the units shown: the gear's and the harmonic law's.
struct TGearTravelPoint {
    double CrankDeg = 0;
    double Gear = 0, Harmonic = 0;
};

class TGearFormModel {
  public:
    explicit TGearFormModel(TUnitSystem units = TUnitSystem::Imperial, char decimalSeparator = '.');

    // Shows `gear` of `engine`, worked out for `cutoffPercent` on the front side: the boxes
    // filled, and the mechanism solved when the gear is a link motion that passes (Apply).
    void Load(const INDATA& engine, double cutoffPercent, const TGearRecord& gear);

    TGearKind Kind() const { return m_kind; }
    // A kind chosen: the boxes it reads are enabled, the others disabled and kept as typed.
    void SetKind(TGearKind kind);

    // Reads every enabled box in the units shown and checks it as the engine form checks its
    // slots: ConversionError for a text that is no number, InputCheckError naming the
    // field's key for a value its check refuses. FocusBox then points at the box at fault.
    TGearRecord ReadGear();
    // Reads the boxes and solves the mechanism for the engine's cut-off, checked as a
    // calculation checks the gear: InputCheckError when it cannot be put together, cannot
    // cut off there or work round the turn, and the gear shown stays. The gear read is kept
    // as the one shown; the harmonic kind clears the mechanism.
    void Apply();

    const std::string& EngineName() const { return m_engineName; }
    const TGearRecord& Gear() const { return m_gear; }
    double CutoffPercent() const { return m_cutoff; }
    bool Solved() const { return m_motion.has_value(); }
    double Reverser() const { return m_reverser; }
    // The back side's cut-off, % of the stroke, where the gear takes it.
    double BackCutoffPercent() const;

    // The mechanism at a crank angle from the front dead centre; only when Solved().
    TGearPose PoseAt(double crankDeg) const;
    // Every pin of the mechanism, in the drawing's inches, round a turn: the extent of the
    // drawing, so that it keeps one scale as the crank turns. Empty unless Solved().
    void Extent(TGearPoint& lowest, TGearPoint& highest) const;
    // The events of both sides, from the gear when Solved(), else from the harmonic law, as
    // the valve events window shows them.
    std::array<TGearEventRow, 4> Events() const;
    // Every whole degree from 0 to 360; Gear is the harmonic law's own when not Solved().
    std::vector<TGearTravelPoint> Travel() const;

    TUnitSystem Units() const { return m_units; }
    // The engine's steam lap in the units shown.
    double LapShown() const { return FromImperial(m_engine.Lap, TQuantity::Length, m_units); }
    // Shows the boxes in `units`: a box whose text is no number keeps it.
    void SetUnits(TUnitSystem units);
    // "Radius rod  (mm)".
    std::string Caption(const TGearBox& box) const;

    std::vector<TGearBox> Boxes;
    TEditBox* FocusBox = nullptr;  // the box a failed read or check points at

  private:
    std::string BoxText(const TGearField& field, double stored, TUnitSystem units) const;

    TUnitSystem m_units;
    char m_separator;
    INDATA m_engine{};
    std::string m_engineName;
    double m_cutoff = 0;
    TGearKind m_kind = TGearKind::Harmonic;
    TGearRecord m_gear;
    TValveGearFigures m_harmonic;  // the harmonic law's of the same lap and lead
    TValveGearFigures m_figures;   // the gear's, the harmonic law's when it is no link motion
    std::optional<TLinkMotion> m_motion;
    double m_reverser = 0;
};
