// Lists of operating values as people type them: "20,40,60" or a range "20:80:10".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The most values one list may give, so a mistyped step cannot exhaust the memory.
inline constexpr std::size_t kMaxListValues = 100000;

// Reads a list of reals: values separated by ',' or ';', or one range "from:to:step"
// that includes `to` when the steps reach it. Numbers are read as the forms read them,
// with `decimalSeparator` (under ',' values are separated by ';' only). The values of a range are from + i x
// step rounded to the decimals written in `from` and `step`, so "0:1:0.1" gives 0.3, not 0.30000000000000004,
// and ends at 1 whatever the rounding of the division. Throws ConversionError naming the text when it is not
// such a list, a step is zero or points away from `to`, or it holds too many values.
std::vector<double> ParseValueList(const std::string& text, char decimalSeparator = '.');

// How many values ParseValueList would give for `text`, without making them, so that a
// range of a billion values is counted rather than built: a count above kMaxListValues
// is given as it is (the largest std::size_t when it is beyond even that). Throws
// ConversionError as ParseValueList does for a text that is no list.
std::size_t ValueListCount(const std::string& text, char decimalSeparator = '.');

// The range from:to:step of three separate texts, as ParseValueList reads "from:to:step";
// its refusals name it in words: "The range from 100 to 5 in steps of 5 is not valid: ...".
std::vector<double> ParseValueRange(const std::string& from, const std::string& to, const std::string& step,
                                    char decimalSeparator = '.');
