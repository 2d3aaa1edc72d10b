// The columns of a frame gathered row by row from the cells of the CSV writers of present/
// (the command line's --csv, column for column), and handed to Python as numpy arrays and
// lists of texts.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "present/CsvTable.h"

namespace py = pybind11;

class TFrameColumns {
  public:
    explicit TFrameColumns(std::vector<TCsvColumn> columns);
    // One row, a cell per column; no Python object is touched (the GIL may be free).
    void Add(const std::vector<TCsvCell>& cells);
    std::size_t Rows() const { return m_rows; }
    // With the GIL taken: (names, columns), a number column as a float64 array, a whole
    // one as int64, a text one as a list of str.
    py::tuple Release();

  private:
    std::vector<TCsvColumn> m_columns;
    std::vector<std::vector<double>> m_numbers;     // per column; empty for a text column
    std::vector<std::vector<std::string>> m_texts;  // per column; empty for a number column
    std::size_t m_rows = 0;
};
