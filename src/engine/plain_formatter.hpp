#pragma once

#include <fmt/format.h>

namespace quarnelis {

// Base of the formatters of the world types: they have one fixed text form, so the only
// format spec they accept is the empty one ("{}").
struct PlainFormatter {
    constexpr auto parse(fmt::format_parse_context& ctx) {
        auto it = ctx.begin();
        if (it != ctx.end() && *it != '}') {
            throw fmt::format_error("this type takes no format spec");
        }
        return it;
    }
};

}  // namespace quarnelis
