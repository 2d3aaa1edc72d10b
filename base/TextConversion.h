// Text of one character set in another.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text of one character set in another, through iconv; nullopt when the text is not valid
// in `from`, or `to` lacks one of its characters.
std::optional<std::string> ConvertText(std::string_view text, const std::string& from, const std::string& to);
