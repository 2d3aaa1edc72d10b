// The plot "Water Film thickness (mm)": the film plot data drawn on its image, with
// its own "Clear" and "Print".
#pragma once

#include <QWidget>

#include "ui/forms/PlotModels.h"

class QPushButton;
class TCanvasView;
class IFormPrinter;
class IMessageService;

class TFilmForm : public QWidget {
  public:
    TFilmForm(const TFilmPlotData& plotData, IMessageService& messages, IFormPrinter& printer,
              QWidget* parent = nullptr);

    // Draws the latest data over what the image shows.
    void Plot();
    void BtClearClick();
    // Prints the form as shown, without a question.
    void BtPrintClick();

    TFilmPlot& Model() { return m_plot; }
    TCanvasView* ImFilm = nullptr;
    QPushButton* BtPrint = nullptr;
    QPushButton* BtClear = nullptr;

  private:
    const TFilmPlotData& m_data;
    IMessageService& m_messages;
    IFormPrinter& m_printer;
    TFilmPlot m_plot;
};
