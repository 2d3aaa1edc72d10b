// The "Performance map" window as a plain model: its boxes, and the map's plan read from
// them and from the engine definition form as "Get  Performance" reads the form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sweep/Sweep.h"
#include "ui/forms/MainModel.h"

class TMapModel {
  public:
    explicit TMapModel(TMainFormModel& form);

    // Speeds as a range, cut-offs as a list, in the user's decimal notation (a list is
    // separated by ';' where the decimal separator is ','). A locomotive's speeds are in
    // mph, or km/h in metric units.
    TEditBox SpeedFrom, SpeedTo, SpeedStep, Cutoffs;

    // Boxes filled for the kind of engine the form shows: 10 to 80 mph (15 to 120 km/h) for
    // a locomotive, 40 to 200 rev/min for a stationary engine; a few cut-offs of the
    // working range.
    void SuggestValues();

    // The units the boxes are read in, at first the form's. A switch shows the numbers of
    // the speed boxes (a locomotive's) and the steam supply in the new units, with the
    // digits that read back to the same speeds and supply; a text that is no number stays.
    TUnitSystem Units() const { return m_units; }
    void SetUnits(TUnitSystem units);

    // The boiler's steam supply in lb/h, or kg/h in metric units, for the boiler-limited
    // curve over the IHP chart.
    TEditBox SteamSupply;
    // The supply of its box in the user's decimal notation, in lb/h: none when the box is
    // empty. Throws ConversionError for a text that does not convert, and InputCheckError
    // for a supply not greater than 0 or more than one value.
    std::optional<double> ReadSteamSupply() const;

    // The form's engine, cover temperature and blast coefficient, read from its slots as
    // "Get  Performance" reads them, with the speeds and cut-offs of the boxes: a speed in
    // km/h is read as the map commands read it, so that one that is exactly a speed in mph
    // (32.18688) is calculated as that speed (20). Throws
    // InputCheckError "Select an engine first" when the form holds no engine, and
    // ConversionError for a text that does not convert.
    TSweepPlan ReadPlan();

    // Steam table of the form's folder; each point's card kept for the card chart; the
    // points' messages in the boxes' units.
    TSweepOptions Options() const;

    // "Compare with...": up to kMaxCompared more engines of the library, mapped over the
    // same points as the form's engine.
    static constexpr std::size_t kMaxCompared = 3;
    std::vector<std::string> Compared;

    // The plans of the compared engines: `base` with each engine as the selector reads it
    // from the library. Throws InputCheckError (field "Compare with") when more than
    // kMaxCompared are chosen, one is named twice or is the form's engine, one is not in
    // the library, or one is not of the form's engine's kind (mph or rev/min).
    std::vector<TSweepPlan> ComparePlans(const TSweepPlan& base, IMessageService& messages) const;
    // The engines of the library that compare with the form's: of its kind (mph or
    // rev/min), the form's own left out; sorted, each name once.
    std::vector<std::string> CompareCandidates(IMessageService& messages) const;

  private:
    bool Stationary() const;

    TMainFormModel& m_form;
    TUnitSystem m_units;
};
