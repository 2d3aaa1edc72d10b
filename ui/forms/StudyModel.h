// The "Design study" window as a plain model: the field chosen, its values and the
// operating points, and the study's plan read from them and from the engine definition form
// as "Get  Performance" reads the form.
#pragma once

#include <string>
#include <vector>

#include "sweep/Study.h"
#include "ui/forms/MainModel.h"

class TStudyModel {
  public:
    explicit TStudyModel(TMainFormModel& form);

    // A field the form's kind of engine can vary: its key ("lap_in", in either units) and,
    // for the chooser, its caption with its unit in the units shown ("Steam lap (mm)").
    struct TFieldChoice {
        std::string Key;
        std::string Caption;
    };
    // In record order, for the kind of engine the form's Loco slot shows; then the
    // dimensions of the valve gear stored for the engine, when one is (gear_radius_rod_in).
    std::vector<TFieldChoice> FieldChoices() const;

    std::string FieldKey = "lap_in";
    // Values, speeds and cut-offs as lists in the user's decimal notation: the values in
    // the field's unit and a locomotive's speeds in mph, or in metric units (mm, bar g,
    // km/h).
    TEditBox Values, Speeds, Cutoffs;

    // Boxes filled for the kind of engine the form shows: the steam lap, at values around
    // the engine's own (SuggestFieldValues).
    void SuggestValues();
    // The values of the field chosen around the engine's own, in the units shown: its own
    // (with the digits that read back to it) and two round steps either side, a step of 1,
    // 2, 2.5 or 5 times a power of ten near an eighth of it. Left as they are for a
    // whole-number field, a value of 0 or none, or when the form holds no engine.
    void SuggestFieldValues();

    // The units the boxes are read in, at first the form's. A switch shows the numbers of
    // the values (of the field chosen) and of a locomotive's speeds in the new units, with
    // the digits that read back to the same values; a text that is no list stays.
    TUnitSystem Units() const { return m_units; }
    void SetUnits(TUnitSystem units);

    // The form's engine, cover temperature and blast coefficient, read from its slots as
    // "Get  Performance" reads them, with the field and lists of the boxes, a value or speed
    // given in metric read as the study command reads it (28.575 mm is a lap of 1.125 in,
    // bit for bit). Throws
    // InputCheckError "Select an engine first" when the form holds no engine or names a
    // field the engine cannot vary, and ConversionError for a text that does not convert
    // or a value an integer field cannot hold.
    TStudyPlan ReadPlan();

    // Steam table of the form's folder; the points' messages in the boxes' units.
    TSweepOptions Options() const;

  private:
    bool Stationary() const;

    TMainFormModel& m_form;
    TUnitSystem m_units;
};
