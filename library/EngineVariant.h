// Variants of an engine: a stored engine with some of its fields changed, stored under a
// new name. The command line gives the changes as "KEY=VALUE" texts; the engine form takes
// them from its slots. Both store the variant through the library's atomic rewrite.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/EngineFields.h"
#include "library/Record.h"

class TShed;

// A field and the value it is to take.
struct TFieldSetting {
    const TEngineField* Field = nullptr;
    double Value = 0;
};

// The settings of "lap_in=1.125" or "lap_mm=28.575" texts, in the order given, and every
// problem found in them: "'lap' is not a field of an engine", "lap_in: 'abc' is not a number"
// (a value is read in its key's unit and checked as an import reads and checks the field's
// cell), "lap_mm: given twice" (a field given in both systems too), "'lap_in': no '=VALUE'".
// Settings is empty unless every text is good.
struct TFieldSettings {
    std::vector<TFieldSetting> Settings;
    std::vector<std::string> Problems;
};
TFieldSettings ParseFieldSettings(const std::vector<std::string>& texts);

// `base` with each setting applied and named `latin1Name`; every other byte is the base's,
// but the name field, which holds nothing of the base's name.
INDATA DeriveEngine(const INDATA& base, const std::vector<TFieldSetting>& settings,
                    std::string_view latin1Name);

// True when the loaded store holds a record of that name.
bool LibraryHolds(const TShed& shed, std::string_view latin1Name);

// Stores the variant in the library of a loaded store through its atomic rewrite: in place
// of the record of its name that the selector picks, else at the end of the file. The
// store's list is empty afterwards. False, after the store's box that names the file and
// the reason, when the file kept its records.
bool StoreVariant(TShed& shed, const INDATA& variant);
