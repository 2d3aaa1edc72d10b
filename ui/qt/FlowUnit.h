// The plot "Steam  Flow  near Front & Back DC": the flow plot data drawn on its image.
#pragma once

#include <QWidget>

#include "ui/forms/PlotModels.h"

class QPushButton;
class TCanvasView;

class TFlowForm : public QWidget {
  public:
    explicit TFlowForm(const TFlowPlotData& plotData, QWidget* parent = nullptr);

    // Draws the latest data over what the image shows.
    void Plot();
    void BtClearClick();

    TFlowPlot& Model() { return m_plot; }
    TCanvasView* FlowCard = nullptr;
    QPushButton* BtClear = nullptr;

  private:
    const TFlowPlotData& m_data;
    TFlowPlot m_plot;
};
