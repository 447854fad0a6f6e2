/*
 * Logs to client.log, builds a client over a generated world with a fixed seed and spawn, and runs
 * it without a tick limit.
 */
#include "client/client.hpp"
#include "client/logging.hpp"

int main() {
    quarnelis::client::install_logger("client.log");
    const quarnelis::client::ClientSettings settings{
        .seed = 1251252,
        .spawn_x = 47,
        .spawn_y = -100,
        .quality = 1,
        .generate_world = true,
    };
    quarnelis::client::Client client(settings);
    client.run(std::nullopt, false);
    return 0;
}
