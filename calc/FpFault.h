// Arithmetic faults of the calculation: the floating-point status flags are cleared
// when a calculation starts and tested after every derivative evaluation and every
// step; division by zero, invalid operation and overflow abandon the calculation.
// Underflow and inexact results are not faults.
#pragma once

#include <cfenv>

#include "library/Errors.h"

inline constexpr int kFaultFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

inline void ClearFpFlags() {
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Throws ArithmeticFault when a fault flag is raised. When several are, the cause is
// named: a division by zero or an overflow usually precedes the invalid operation
// that follows from its infinity.
inline void CheckFpFlags() {
    const int raised = std::fetestexcept(kFaultFlags);
    if (raised == 0)
        return;
    std::feclearexcept(FE_ALL_EXCEPT);
    if (raised & FE_DIVBYZERO)
        throw ArithmeticFault("Floating point division by zero");
    if (raised & FE_OVERFLOW)
        throw ArithmeticFault("Floating point overflow");
    throw ArithmeticFault("Invalid floating point operation");
}

// Keeps the calculation's flags apart from whatever a message box does meanwhile.
class TFpFlagsGuard {
  public:
    TFpFlagsGuard() { std::fegetexceptflag(&m_saved, FE_ALL_EXCEPT); }
    ~TFpFlagsGuard() { std::fesetexceptflag(&m_saved, FE_ALL_EXCEPT); }
    TFpFlagsGuard(const TFpFlagsGuard&) = delete;
    TFpFlagsGuard& operator=(const TFpFlagsGuard&) = delete;

  private:
    std::fexcept_t m_saved;
};

// Runs `compute` with the flags set aside and tells whether it raised no fault flag; the
// flags are as they were afterwards. A value worked out ahead of its use this way may
// stand in for working it out again at each use only when this is true: the same
// operations on the same operands raise the same flags wherever they run.
template <class Compute>
bool RaisesNoFault(Compute&& compute) {
    TFpFlagsGuard guard;
    std::feclearexcept(FE_ALL_EXCEPT);
    compute();
    return std::fetestexcept(kFaultFlags) == 0;
}
