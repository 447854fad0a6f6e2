#pragma once

#include <fmt/format.h>

#include <string_view>
#include <utility>

namespace quarnelis {

// Stops the program for a state that cannot occur in a sound world or a set-up that
// cannot go on: writes the message and a line feed to standard error, flushes the log
// and exits with status 101. Safe to call from any thread.
[[noreturn]] void fatal(std::string_view message);

template <typename... Args>
[[noreturn]] void fatal(fmt::format_string<Args...> format, Args&&... args) {
    fatal(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}

}  // namespace quarnelis
