// NLopt's C interface, loaded with the first local search of the optimiser rather than with
// the program, so that a program that optimises nothing starts without it.
#pragma once

#include <nlopt.h>

// The functions of NLopt the optimiser calls.
struct TNlopt {
    decltype(&nlopt_create) Create;
    decltype(&nlopt_destroy) Destroy;
    decltype(&nlopt_set_lower_bounds1) SetLowerBounds1;
    decltype(&nlopt_set_upper_bounds1) SetUpperBounds1;
    decltype(&nlopt_set_xtol_abs1) SetXtolAbs1;
    decltype(&nlopt_set_ftol_rel) SetFtolRel;
    decltype(&nlopt_set_initial_step) SetInitialStep;
    decltype(&nlopt_set_min_objective) SetMinObjective;
    decltype(&nlopt_optimize) Optimize;
    decltype(&nlopt_force_stop) ForceStop;
    decltype(&nlopt_get_errmsg) GetErrmsg;
};

// NLopt, loaded on first use and kept loaded. FileError with the loader's reason when it
// cannot be loaded or lacks one of the functions.
const TNlopt& Nlopt();

// A negative result of NLopt thrown as its C++ interface throws it: std::runtime_error
// (NLOPT_FAILURE, with NLopt's message), std::bad_alloc or std::invalid_argument. Every other
// result, the forced stop and the round-off limit among them, returns.
void ThrowNloptFailure(const TNlopt& nlopt, nlopt_opt opt, nlopt_result result);
