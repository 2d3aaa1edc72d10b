// Arithmetic faults of the calculation: the floating-point status flags are cleared
// when a calculation starts and tested after every derivative evaluation and every
// step; division by zero, invalid operation and overflow abandon the calculation.
// Underflow and inexact results are not faults.
#pragma once

#include <cfenv>
#include <cmath>
#include <initializer_list>

#include "base/Errors.h"

inline constexpr int kFaultFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

inline void ClearFpFlags() {
    std::feclearexcept(FE_ALL_EXCEPT);
}

// The fault flags raised once the four derivatives `d1`..`d4` of the state `y1`..`y4` are
// worked out, read as fetestexcept reads them on x86-64 (the x87 status word and MXCSR)
// but without a call: the derivatives are checked a hundred thousand times a point. The
// state is an input and the derivatives pass through the instruction, so that every
// operation that makes them is done before the flags are read and nothing that uses them
// is done before; the memory clobber does the same for stored figures.
inline int RaisedFaultFlagsAfter(double y1, double y2, double y3, double y4, double& d1, double& d2,
                                 double& d3, double& d4) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    unsigned short x87 = 0;
    unsigned int sse = 0;
    __asm__ __volatile__("fnstsw %0\n\tstmxcsr %1"
                         : "=m"(x87), "=m"(sse), "+x"(d1), "+x"(d2), "+x"(d3), "+x"(d4)
                         : "x"(y1), "x"(y2), "x"(y3), "x"(y4)
                         : "memory");
    return static_cast<int>(x87 | sse) & kFaultFlags;
#else
    (void)y1, (void)y2, (void)y3, (void)y4, (void)d1, (void)d2, (void)d3, (void)d4;
    return std::fetestexcept(kFaultFlags);
#endif
}

// Throws ArithmeticFault naming the cause of the fault flags in `raised`.
[[noreturn]] inline void ThrowFpFault(int raised) {
    std::feclearexcept(FE_ALL_EXCEPT);
    if (raised & FE_DIVBYZERO)
        throw ArithmeticFault("Floating point division by zero");
    if (raised & FE_OVERFLOW)
        throw ArithmeticFault("Floating point overflow");
    throw ArithmeticFault("Invalid floating point operation");
}

// Throws ArithmeticFault when a fault flag is raised. When several are, the cause is
// named: a division by zero or an overflow usually precedes the invalid operation
// that follows from its infinity.
inline void CheckFpFlags() {
    const int raised = std::fetestexcept(kFaultFlags);
    if (raised != 0)
        ThrowFpFault(raised);
}

// A figure that is not a finite number raises no flag while it is only carried along, so
// a damaged engine or steam-table file could take it through the whole calculation into a
// display text or a result file. With finite inputs every infinity or NaN comes from an
// operation that raises a flag.
inline void RequireFinite(std::initializer_list<double> figures) {
    for (const double figure : figures) {
        if (!std::isfinite(figure))
            throw ArithmeticFault("Invalid floating point operation");
    }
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
