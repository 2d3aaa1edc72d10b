// The 8-bit text boundary between the calculation's texts and Qt, and the numeric locale
// that keeps '.' in files, for the windows and the charts alike.
#pragma once

#include <QString>
#include <string>

// The forms and the engine file keep 8-bit (Latin-1) text; a character outside
// Latin-1 becomes '?' on its way in.
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

// QApplication sets the C library's locale from the environment, and printf would then
// write "3,1" into the result files: numbers in files always use '.'. Call right after
// creating the QApplication. Returns the user's decimal separator for numbers shown on
// the forms (Latin-1; '.' when the locale's is not a single Latin-1 character).
char PrepareNumberLocale();
