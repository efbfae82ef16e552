#pragma once
// The desktop's colour scheme as the settings portal publishes it on the
// session bus: read whenever the portal takes its name (at start too) and
// followed through its SettingChanged signal, all on the main loop. It is
// silent: no bus, no portal, no such setting, an error or a malformed answer
// leave everything as it is.

#include "platform/linux/appearance/portal_color_scheme.hpp"

#include <functional>
#include <memory>

namespace larkspire::platform::linux_backend {

class SettingsPortal {
public:
  using OnScheme = std::function<void(ColorScheme)>;
  using OnSettled = std::function<void()>;

  // Main thread. `on_scheme` gets every scheme the portal gives, as it comes;
  // `on_settled` is called once, when the first read has ended either way or
  // it is clear that no portal is there to answer it.
  static std::unique_ptr<SettingsPortal> start(OnScheme on_scheme, OnSettled on_settled);

  virtual ~SettingsPortal() = default;
};

} // namespace larkspire::platform::linux_backend
