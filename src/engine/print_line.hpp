#pragma once

#include <fmt/format.h>

#include <cstdio>

namespace quarnelis {

// Writes one diagnostic line to standard output (never to the log) and flushes it, so that a
// program watching the output sees each line as it happens.
template <typename... Args>
void print_line(fmt::format_string<Args...> format, Args&&... args) {
    fmt::print(stdout, "{}\n", fmt::format(format, std::forward<Args>(args)...));
    std::fflush(stdout);
}

}  // namespace quarnelis
