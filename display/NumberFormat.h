// How numbers are shown on the forms and read from them.
#pragma once

#include <string>

// The display number format: 3 significant digits, fixed notation for
// 0.0001 <= |rounded| < 1000, otherwise a short scientific form (1.5E4, 5E-5).
// A value halfway between two 3-digit values rounds away from zero (1.125 -> 1.13).
std::string FormatDisplay(double value, char decimalSeparator = '.');

// A real in an engine data slot: as many significant digits as it needs, up to 10,
// trailing zeros dropped (1.0625 -> "1.0625", 225 -> "225"), so that reading the
// slot back gives the stored value.
std::string FormatSlot(double value, char decimalSeparator = '.');

// An entered figure echoed for people (a speed, a cut-off): the digits of FormatSlot, but
// never in E notation, which reads as a typing error rather than a number: 1e-9 ->
// "0.000000001", 25 -> "25".
std::string FormatPlain(double value, char decimalSeparator = '.');

// A figure for people: `significant` digits (rounded as FormatDisplay rounds), trailing
// zeros kept, never in E notation, the thousands grouped with ',' and '.' as the decimal
// point (16412.3 -> "16,410", 12 -> "12.00", 0.000123456 -> "0.0001235"); "n/a" when the
// value is not a finite number.
std::string FormatReadable(double value, int significant = 4);

// A change of a figure for people, as FormatReadable shows it, signed, then the change in
// per cent to 3 digits when `percent` is a number: "-382.8 (-40.6 %)", "+12.00 (+1.27 %)",
// "+12.00"; "n/a" when the change is not a finite number.
std::string FormatChange(double change, double percent);

// A figure with a fixed number of decimals (a design figure, such as a crank angle to the
// hundredth of a degree), never in E notation, without grouping: 111.754 -> "111.75",
// 0.1875 -> "0.1875" at 4. A value that rounds to zero has no sign.
std::string FormatFixed(double value, int decimals, char decimalSeparator = '.');

// An integer in decimal, with a minus sign when negative.
std::string FormatInt(long long value);

// Text to number as the platform converts it: blanks around the text are dropped, then
// an optional sign, digits, for reals a fraction with the locale's separator and an
// exponent (e or E); nothing else (no hex, no "inf" or "nan", no thousands separators).
// Throws ConversionError with "'%s' is not a valid integer value" / "'%s' is not a valid
// floating point value". A value outside the 32-bit range is not a valid integer; a real
// that overflows a double is not a valid floating point value (one that underflows is 0).
int StrToInt(const std::string& text);
double StrToFloat(const std::string& text, char decimalSeparator = '.');
// The same text read to a long double's digits, as a value in other units is read before
// it is converted back to the stored one.
long double StrToLongDouble(const std::string& text, char decimalSeparator = '.');
