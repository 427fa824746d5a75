// The number grammar: the words a user may type for a number, and their values.
#pragma once

#include <string_view>

namespace layerwind {

// Converts one word by the number grammar: optional sign, a mantissa of digits with an
// optional point (a point alone is zero), an optional exponent "E" or "e", optional sign,
// then decimal digits or "$" and hexadecimal digits, greater than -4999 and less than 4999.
// Only the first 64 characters of the word count. Returns false for an unreadable word
// and for a number beyond the range of a double; a magnitude too small reads as 0.
bool convert_number(std::string_view word, double& value);

}  // namespace layerwind
