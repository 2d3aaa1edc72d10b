// The environment variable that chooses the command line's units, set (or unset) for one scope.
#pragma once

#include <optional>
#include <string>

#include "tests/support/ScopedVariable.h"

namespace testsupport {

// STEAMCARD_UNITS set (or unset) for one scope, as it was afterwards.
class UnitsVariable : public ScopedVariable {
  public:
    explicit UnitsVariable(const std::optional<std::string>& value) : ScopedVariable("STEAMCARD_UNITS", value) {}
};

}  // namespace testsupport
