// The "Optimise" window: the fields of the form's engine to vary within their bounds, the
// duty it works at and the objective; the search off the interface thread with its progress
// and a chart of the best objective against the evaluations; the result table, and the
// optimum stored as a new engine.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "sweep/Optimise.h"
#include "ui/forms/OptimiseModel.h"
#include "ui/qt/ToolWindow.h"

class QChart;
class TBestObjectiveChart;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TMainForm;

class TOptimiseForm : public TToolWindow {
    Q_OBJECT

  public:
    TOptimiseForm(TMainForm& form, IMessageService& messages, QWidget* parent = nullptr);
    // Stops a running search within one candidate and waits for it.
    ~TOptimiseForm() override;

    // Reads the plan and starts the search on a worker thread; the tables' errors are shown.
    void Start();
    // Asks a running search to stop: it ends after the candidate being calculated, keeping
    // the best found so far.
    void Stop();

    // View > Units: the numbers typed are shown in the new units, the captions, the chart
    // and the result table are drawn again in them; nothing is calculated.
    void SetUnits(TUnitSystem units);

    // The last search's plan and result; HasResult() is false before the first.
    bool HasResult() const { return m_hasResult; }
    const TOptimisePlan& Plan() const { return m_plan; }
    const TOptimiseResult& Result() const { return m_result; }

    // "Save as engine...": the optimum of the last search stored under the name given, as
    // "Save as variant..." stores an engine, and selected on the engine definition form.
    void SaveAsEngine();
    // The name to store the optimum under, empty when the user cancels: a box that
    // proposes `proposed`, unless a test answers here.
    std::function<QString(const QString& proposed)> ChooseEngineName;

    // Column 0 is the field (checked when varied), 1 its stored value, 2 and 3 the bounds.
    QTableWidget* VaryTable = nullptr;
    // Speed, target (cut-off or IHP) and weight of each duty point.
    QTableWidget* DutyTable = nullptr;
    QPushButton* BtnAddDuty = nullptr;
    QPushButton* BtnRemoveDuty = nullptr;
    QComboBox* CbObjective = nullptr;  // data: the objective's name ("steam-rate")
    QLineEdit* EdMaxEvaluations = nullptr;
    // The fraction of the start's power a candidate must give at each duty point; enabled for
    // the least steam rate.
    QLineEdit* EdMinPowerRatio = nullptr;
    QPushButton* BtnStart = nullptr;
    QPushButton* BtnStop = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* Status = nullptr;  // the best so far while running, then how the search ended
    // The best feasible objective against the evaluations, a point per candidate once one
    // is feasible.
    QChart* BestChart = nullptr;
    QLineSeries* BestSeries = nullptr;
    // OptimiseResultRows: what, start, optimum.
    QTableWidget* ResultTable = nullptr;
    QPushButton* BtnSave = nullptr;

  signals:
    // A search has ended, converged, out of evaluations or stopped; its result is Result().
    void Finished();
    // A candidate has been calculated and shown.
    void Progressed(int evaluations);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    void ShowInputs();
    void ReadInputs();
    void ShowTargetCaption();
    // The form's engine: its name in the title, its values in the "Stored" column.
    void ShowEngine();
    void VaryItemChanged(int row, int column);
    void ShowProgress(int evaluations, double best);
    // The chart's points and range from m_best in the units shown.
    void DrawBest();
    void Finish(const TOptimisePlan& plan, TOptimiseResult result);
    void ShowResult();

    TMainForm& m_main;
    TOptimiseModel m_model;
    bool m_showing = false;  // the tables are being filled from the model
    bool m_hasResult = false;
    TOptimisePlan m_plan;
    TOptimiseResult m_result;
    QGroupBox* m_varyBox = nullptr;                    // its title says the units of the bounds
    std::unique_ptr<TBestObjectiveChart> m_bestChart;  // BestChart's axes and range
    // The chart's points as calculated (evaluations, best objective) and their objective.
    std::vector<std::pair<int, double>> m_best;
    TOptimiseObjective m_bestObjective = TOptimiseObjective::SteamRate;
};
