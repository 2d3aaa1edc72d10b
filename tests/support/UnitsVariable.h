// The environment variable that chooses the command line's units, set (or unset) for one scope.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

// STEAMCARD_UNITS set (or unset) for one scope, as it was afterwards.
class UnitsVariable {
  public:
    explicit UnitsVariable(const std::optional<std::string>& value) {
        if (const char* old = std::getenv(kVariable))
            m_old = old;
        if (value)
            ::setenv(kVariable, value->c_str(), 1);
        else
            ::unsetenv(kVariable);
    }
    ~UnitsVariable() {
        if (m_old)
            ::setenv(kVariable, m_old->c_str(), 1);
        else
            ::unsetenv(kVariable);
    }
    UnitsVariable(const UnitsVariable&) = delete;
    UnitsVariable& operator=(const UnitsVariable&) = delete;

  private:
    static constexpr const char* kVariable = "STEAMCARD_UNITS";
    std::optional<std::string> m_old;
};

}  // namespace testsupport
