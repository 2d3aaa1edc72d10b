// What "run" prints of one calculation: the figures for people, the display texts for
// scripts that read them, or one JSON object with the inputs, texts, figures and units.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "calc/PCalcUnit.h"
#include "library/Record.h"

// The operating point as given on the command line.
struct TRunInputs {
    std::string Engine;  // at most 29 characters, as the engine selector hands it on
    double Speed = 0;    // mph for a locomotive, rev/min for a stationary engine
    double Cutoff = 0;   // percent of the stroke
    double Tcover = 0;   // deg C
    double Cb = 0.9;     // blast-pipe discharge coefficient
};

// Warnings on an engine and its operating point (steam table and files in `dir`), given
// before the calculation runs: on standard error, and in the "warnings" list of --json.
// The calculation runs all the same.
std::vector<std::string> RunWarnings(const INDATA& engine, const TRunInputs& inputs,
                                     const std::filesystem::path& dir);

// One line per figure: caption, value to 4 significant digits, unit; "not meaningful"
// for a steam rate and an efficiency that mean nothing.
void PrintForPeople(std::ostream& out, const TPCalcUnit& calc, const TDisplaySlots& slots,
                    const TRunInputs& inputs);
// The display texts as 'Name: text' lines, in the order of the display form.
void PrintDisplayTexts(std::ostream& out, const TDisplaySlots& slots);
// {"inputs", "display", "results", "derived", "units", "warnings"}: `warnings` are those
// of the inputs and of the figures; a figure that is not a number (an efficiency or a
// steam rate that means nothing, say) is null.
nlohmann::ordered_json RunJson(const TPCalcUnit& calc, const TDisplaySlots& slots, const TRunInputs& inputs,
                               const std::vector<std::string>& warnings);
