#include "python/src/Frames.h"

#include <pybind11/numpy.h>

#include <cstdint>

TFrameColumns::TFrameColumns(std::vector<TCsvColumn> columns)
    : m_columns(std::move(columns)), m_numbers(m_columns.size()), m_texts(m_columns.size()) {}

void TFrameColumns::Add(const std::vector<TCsvCell>& cells) {
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].Kind == TCellKind::Text)
            m_texts[i].push_back(cells[i].Text);
        else
            m_numbers[i].push_back(cells[i].Number);
    }
    ++m_rows;
}

py::tuple TFrameColumns::Release() {
    py::list names, columns;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        names.append(m_columns[i].Name);
        switch (m_columns[i].Kind) {
        case TCellKind::Text: {
            // A text as the row before has it (the engine, the unit, "ok", an empty message)
            // is the same object: a large frame holds each repeated text once.
            py::list texts(static_cast<py::ssize_t>(m_rows));
            py::str previous;
            for (std::size_t r = 0; r < m_rows; ++r) {
                const std::string& text = m_texts[i][r];
                if (r == 0 || text != m_texts[i][r - 1])
                    previous = py::str(text);
                texts[static_cast<py::ssize_t>(r)] = previous;
            }
            std::vector<std::string>().swap(m_texts[i]);
            columns.append(texts);
            break;
        }
        case TCellKind::Whole: {
            py::array_t<std::int64_t> whole(static_cast<py::ssize_t>(m_rows));
            auto out = whole.mutable_unchecked<1>();
            for (std::size_t r = 0; r < m_rows; ++r)
                out(static_cast<py::ssize_t>(r)) = static_cast<std::int64_t>(m_numbers[i][r]);
            columns.append(whole);
            break;
        }
        default:
            columns.append(py::array_t<double>(static_cast<py::ssize_t>(m_rows), m_numbers[i].data()));
        }
        std::vector<double>().swap(m_numbers[i]);
    }
    return py::make_tuple(names, columns);
}
