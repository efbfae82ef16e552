#pragma once
// Desktop notifications: one title and one body, attributed to the
// application: its identifier and its icon, no icon of their own.

#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace larkspire::platform {

class Notifier {
public:
  // What became of one notification: shown, or the service's own text when it
  // refused, is missing or did not answer in time.
  using Outcome = std::expected<void, std::string>;
  using OnOutcome = std::function<void(Outcome)>;

  virtual ~Notifier() = default;
  // Hands one notification over and returns at once: the caller never waits
  // for the desktop's notification service. The body is plain text.
  // Notifications reach the service in the order they were handed over;
  // `on_outcome` is called once for each, later, on the main thread. Safe to
  // call from any thread.
  virtual void show(std::string_view title, std::string_view body, OnOutcome on_outcome) = 0;
};

// The application's icon drawn in memory: side x side pixels of red, green,
// blue and alpha, rows from top to bottom.
struct NotifierIcon {
  int side = 0;
  std::span<const std::uint8_t> rgba;
};

// A notifier whose notifications are attributed to the application
// identifier: its desktop entry and the icon of that name in the icon theme,
// or, where the theme has no such icon (a program run from its build tree),
// `icon`, which the notifier copies. It works through the main loop, which
// must run for notifications to be shown.
std::unique_ptr<Notifier> make_desktop_notifier(std::string_view application_id,
                                                std::string_view application_name,
                                                NotifierIcon icon);

} // namespace larkspire::platform
