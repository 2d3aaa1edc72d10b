// One exception type per kind of failure. Handlers catch them at their boundary
// and show the message: conversion errors and arithmetic faults in the exception
// box, the abandoned calculations in a message box captioned "Message".
#pragma once

#include <stdexcept>
#include <string>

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
class SteamFileError : public CalculationAbandoned {
  public:
    using CalculationAbandoned::CalculationAbandoned;
};

// "Iteration limit exceeded ".
class IterationLimitError : public CalculationAbandoned {
  public:
    using CalculationAbandoned::CalculationAbandoned;
};
