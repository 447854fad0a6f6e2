#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace quarnelis {

// Float to integer, truncating toward zero and clamping to the target's range; NaN
// gives 0. A plain static_cast is undefined for values outside the range.
template <std::integral I, std::floating_point F>
constexpr I saturating_cast(F value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<F>(std::numeric_limits<I>::min())) {
        return std::numeric_limits<I>::min();
    }
    // The maximum rounds up to a power of two as a float, so >= catches every value
    // that does not fit.
    if (value >= static_cast<F>(std::numeric_limits<I>::max())) {
        return std::numeric_limits<I>::max();
    }
    return static_cast<I>(value);
}

}  // namespace quarnelis
