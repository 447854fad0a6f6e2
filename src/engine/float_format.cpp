/*
 * Formats floats as fixed-point decimal text through std::to_chars, with words for NaN and the
 * infinities.
 */
#include "engine/float_format.hpp"

#include <charconv>
#include <cmath>

namespace quarnelis {

namespace {

template <typename F>
std::string shortest_fixed(F value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // Fixed notation of the largest double needs 309 digits plus sign.
    char buffer[400];
    // A format with no precision makes to_chars give the shortest text that reads back to the same
    // value.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string format_float(double value) { return shortest_fixed(value); }

std::string format_float(float value) { return shortest_fixed(value); }

std::string format_float_field(double value) {
    std::string text = shortest_fixed(value);
    // NaN and the infinities stay as words, and only finite whole numbers such as 16 become 16.0.
    if (std::isfinite(value) && text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

}  // namespace quarnelis
