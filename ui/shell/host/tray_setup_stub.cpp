// Stands in until the tray and its worker threads are part of the program.
#include "host/tray_setup.hpp"

namespace larkspire::host {

std::expected<void, std::string> setup_tray_and_threads(platform::AppHandle) {
  return {};
}

} // namespace larkspire::host
