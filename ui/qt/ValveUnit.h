// The pressure plot window "Pressure near  Front & Back DC" (the valve events window is
// ValveEventsForm): the pressure plot data drawn on its image.
#pragma once

#include <QWidget>

#include "ui/forms/PlotModels.h"

class QPushButton;
class TCanvasView;

class TValveForm : public QWidget {
  public:
    explicit TValveForm(const TPressurePlotData& plotData, QWidget* parent = nullptr);

    // Draws the latest data over what the image shows.
    void Plot();
    void Button1Click();

    TValvePlot& Model() { return m_plot; }
    TCanvasView* Card = nullptr;
    QPushButton* Button1 = nullptr;

  private:
    const TPressurePlotData& m_data;
    TValvePlot m_plot;
};
