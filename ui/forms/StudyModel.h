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

    // A field the form's kind of engine can vary: its key and, for the chooser, its
    // caption with its unit ("Steam lap (in)").
    struct TFieldChoice {
        std::string Key;
        std::string Caption;
    };
    // In record order, for the kind of engine the form's Loco slot shows.
    std::vector<TFieldChoice> FieldChoices() const;

    std::string FieldKey = "lap_in";
    // Values, speeds and cut-offs as lists in the user's decimal notation.
    TEditBox Values, Speeds, Cutoffs;

    // Boxes filled for the kind of engine the form shows.
    void SuggestValues();

    // The form's engine, cover temperature and blast coefficient, read from its slots as
    // "Get  Performance" reads them, with the field and lists of the boxes. Throws
    // InputCheckError "Select an engine first" when the form holds no engine or names a
    // field the engine cannot vary, and ConversionError for a text that does not convert
    // or a value an integer field cannot hold.
    TStudyPlan ReadPlan();

    // Steam table of the form's folder.
    TSweepOptions Options() const;

  private:
    TMainFormModel& m_form;
};
