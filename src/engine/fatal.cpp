#include "engine/fatal.hpp"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>

namespace quarnelis {

void fatal(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::fflush(stdout);
    if (auto* logger = spdlog::default_logger_raw()) {
        logger->flush();
    }
    // _Exit, not exit: worker threads may still be running, and static destructors
    // must not race them.
    std::_Exit(101);
}

}  // namespace quarnelis
