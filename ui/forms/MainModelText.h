// How the engine definition form's handlers take a box's text: at most 29 characters, and a
// number of the record's notation in the user's.
#pragma once

#include <cstddef>
#include <string>

// The form never takes more than 29 characters from a box: a name must fit its record.
inline constexpr std::size_t kMaxBoxText = 29;
std::string TakeText(const std::string& text);

// A text of the record's own notation ('.') in the user's.
std::string WithSeparator(std::string text, char separator);
