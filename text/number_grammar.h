// SPDX-License-Identifier: MIT
// The number grammar: the words a user may type for a number, and their values.
#pragma once

#include <cstddef>
#include <string_view>

namespace layerwind {

// Converts one word by the number grammar: optional sign, a mantissa of digits with an
// optional point (a point alone is zero), an optional exponent "E" or "e", optional sign,
// then decimal digits or "$" and hexadecimal digits, greater than -4999 and less than 4999.
// Only the first 64 characters of the word count. Returns false for an unreadable word
// and for a number beyond the range of a double; a magnitude too small reads as 0.
bool convert_number(std::string_view word, double& value);

// The same, telling also whether `word` is the very text that write_shortest gives for the
// value ("0.85" is, "0.850", "+1" and "100000", which comes out as "1e+05", are not), so that
// a writer may copy the word in place of formatting the value.
bool convert_number(std::string_view word, double& value, bool& as_shortest);

}  // namespace layerwind
