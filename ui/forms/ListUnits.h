// The boxes of the map and study windows hold a value, a list or a range in the units
// shown; a switch of units shows the numbers they hold in the new units.
#pragma once

#include <string>

#include "base/Units.h"

// `text`, a list of values as ParseValueList reads it ("10", "10, 20", "10:80:10") in the
// user's notation and `from`'s units, with each number in `to`'s units: the digits that
// read back, as the map commands read a value given in metric, to the same value (10 mph
// is "16.09344" km/h and "16.09344" km/h is 10 mph again). The separators and spaces are
// kept. A text that is no such list is left for the user to put right, as it is.
std::string ConvertedListText(const std::string& text, TQuantity quantity, TUnitSystem from, TUnitSystem to,
                              char decimalSeparator);
