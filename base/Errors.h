// One exception type per kind of failure. Handlers catch them at their boundary
// and show the message: conversion errors and arithmetic faults in the exception
// box, the abandoned calculations in a message box captioned "Message".
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// A text that does not convert to a number:
// "'%s' is not a valid integer value" / "'%s' is not a valid floating point value".
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Division by zero, invalid operation or overflow in the calculation:
// "Floating point division by zero", "Invalid floating point operation", "Floating point overflow".
class ArithmeticFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A calculation abandoned after one of its own messages (the steam table could not be
// opened or closed, the iteration limit). The program keeps running.
class CalculationAbandoned : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The steam-table file: "Failed to open steam file, 'binpstm.bin'" or "Failed to close BINARY file".
// `Details`, when not empty, is a line to show below the message: where the file was
// looked for.
class SteamFileError : public CalculationAbandoned {
  public:
    explicit SteamFileError(const std::string& message, std::string details = {})
        : CalculationAbandoned(message), m_details(std::move(details)) {}
    const std::string& Details() const { return m_details; }

  private:
    std::string m_details;
};

// "Out of range of Steam Tables": a lookup of the calculation fell outside the steam table,
// whose figures would otherwise stand in as zeros. It keeps the pressure looked up and the
// table's range, MPa abs, for the details of the message.
class SteamTableRangeError : public CalculationAbandoned {
  public:
    SteamTableRangeError(double pressure, double lowest, double highest)
        : CalculationAbandoned("Out of range of Steam Tables"),
          m_pressure(pressure),
          m_lowest(lowest),
          m_highest(highest) {}
    double Pressure() const { return m_pressure; }
    double Lowest() const { return m_lowest; }
    double Highest() const { return m_highest; }

  private:
    double m_pressure, m_lowest, m_highest;
};

// "Iteration limit exceeded ".
class IterationLimitError : public CalculationAbandoned {
  public:
    using CalculationAbandoned::CalculationAbandoned;
};

// A file the user named that cannot be read or written (an export, an import), with the
// system's reason: "Failed to write '/media/stick/engines.csv': No space left on device".
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An input outside the range in which the calculation means anything, found before it
// runs: "Cut-off % must be greater than 0 and less than 100". `Field` names the record
// field or operating-point input concerned ("Cutoff", "wdia"), so that the form can put
// the focus on its box and the command line can name it.
class InputCheckError : public std::runtime_error {
  public:
    InputCheckError(std::string field, const std::string& message)
        : std::runtime_error(message), m_field(std::move(field)) {}
    const std::string& Field() const { return m_field; }

  private:
    std::string m_field;
};

// What the user is told when the memory ran out (std::bad_alloc), whose own text says
// nothing to them.
inline constexpr const char* kOutOfMemoryMessage =
    "Not enough memory: the plan or the data did not fit in the memory free";

// A calculation stopped at the request of whoever started it (a performance map being
// cancelled); nothing was computed wrongly and nothing is shown.
class CalculationCancelled : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
