// The operating point of one calculation: what the form's boxes, the command line's
// options and each point of a performance map hand to the calculation with an engine.
#pragma once

struct TOperatingPoint {
    double Speed = 0;          // mph for a locomotive, rev/min for a stationary engine
    double CutoffPercent = 0;  // percent of the stroke
    double Tcover = 0;         // deg C
    double Cb = 0;             // blast-pipe discharge coefficient
};
