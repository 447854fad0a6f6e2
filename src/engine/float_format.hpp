#pragma once

#include <string>

namespace quarnelis {

// The shortest decimal text that reads back to the same value, never with an exponent;
// a whole number has no decimal point ("2", "0.5", "-3.25"). NaN prints as "NaN",
// infinities as "inf" and "-inf".
std::string format_float(double value);
std::string format_float(float value);

// The same, but a whole number keeps a point and one zero ("16.0"): the form used
// inside the field forms of positions.
std::string format_float_field(double value);

}  // namespace quarnelis
