#include "client/logging.hpp"

int main() {
    quarnelis::client::install_logger("client.log");
    return 0;
}
