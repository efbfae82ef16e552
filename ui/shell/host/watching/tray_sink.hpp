#pragma once
// How the worker threads hand a new tray to the main thread.

#include "host/watching/tray_state.hpp"

#include <string>
#include <vector>

namespace larkspire::host {

class TraySink {
public:
  virtual ~TraySink() = default;
  // Returns at once; the tray changes later, on the main thread.
  virtual void update_tray(TrayState state, std::string tooltip,
                           std::vector<std::string> lines) = 0;
};

} // namespace larkspire::host
