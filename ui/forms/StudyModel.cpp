// The plan of a design study from the engine definition form and the study's boxes.
#include "ui/forms/StudyModel.h"

#include "base/Errors.h"
#include "sweep/SweepCsv.h"
#include "sweep/ValueList.h"
#include "ui/forms/ListUnits.h"

TStudyModel::TStudyModel(TMainFormModel& form) : m_form(form), m_units(form.Units()) {
    SuggestValues();
}

bool TStudyModel::Stationary() const {
    return m_form.LblSpeed == "rpm";
}

std::vector<TStudyModel::TFieldChoice> TStudyModel::FieldChoices() const {
    INDATA kind{};
    kind.Loco = Stationary() ? 0 : 1;
    std::vector<TFieldChoice> choices;
    for (const TEngineField& field : EngineFields()) {
        if (!StudyFieldProblem(kind, field.Key).empty())
            continue;
        std::string caption = field.Caption;
        if (*field.Unit != '\0')
            caption += " (" + EngineFieldUnit(field, m_units) + ")";
        choices.push_back({field.Key, caption});
    }
    return choices;
}

void TStudyModel::SuggestValues() {
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    const bool stationary = Stationary();
    const std::string between = sep == ',' ? "; " : ", ";
    const std::string point = std::string(1, sep);
    FieldKey = "lap_in";
    if (m_units == TUnitSystem::Metric) {
        // The same laps in mm; speeds of about 30 and 60 mph.
        Values.Text = "22" + point + "225" + between + "25" + point + "4" + between + "28" + point + "575" +
                      between + "31" + point + "75";
        Speeds.Text = stationary ? "60" + between + "120" : "50" + between + "100";
    } else {
        Values.Text = "0" + point + "875" + between + "1" + between + "1" + point + "125" + between + "1" +
                      point + "25";
        Speeds.Text = stationary ? "60" + between + "120" : "30" + between + "60";
    }
    Cutoffs.Text = "15" + between + "25" + between + "40";
}

void TStudyModel::SetUnits(TUnitSystem units) {
    if (units == m_units)
        return;
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    if (const TEngineField* field = FindEngineField(FieldKey))
        Values.Text = ConvertedListText(Values.Text, field->Quantity, m_units, units, sep);
    if (!Stationary())
        Speeds.Text = ConvertedListText(Speeds.Text, TQuantity::LocoSpeed, m_units, units, sep);
    m_units = units;
}

TStudyPlan TStudyModel::ReadPlan() {
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    if (m_form.ReadDataSlots() == 1)
        throw InputCheckError("Name", "Select an engine first");
    TStudyPlan plan;
    plan.Engine = m_form.CurrentEngine;
    if (const std::string problem = StudyFieldProblem(plan.Engine, FieldKey, m_units); !problem.empty())
        throw InputCheckError(FieldKey, problem);
    plan.Field = FindEngineField(FieldKey);
    plan.Values = ParseValueList(Values.Text, sep);
    for (double& value : plan.Values) {
        value = GivenToImperial(value, plan.Field->Quantity, m_units);
        StudyVariant(plan.Engine, *plan.Field, value);  // an integer's check
    }
    plan.Speeds = ParseValueList(Speeds.Text, sep);
    for (double& speed : plan.Speeds) speed = GivenToImperial(speed, SpeedQuantity(plan.Engine), m_units);
    plan.CutoffPercent = ParseValueList(Cutoffs.Text, sep);
    plan.TcoverC = m_form.EnteredTcover;
    plan.Cb = m_form.Cb;
    return plan;
}

TSweepOptions TStudyModel::Options() const {
    TSweepOptions options;
    options.SteamTableDir = m_form.WorkDir();
    options.Units = m_units;
    return options;
}
