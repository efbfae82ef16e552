#pragma once
// Desktop notifications: one title and one body, nothing else set on them.

#include <expected>
#include <functional>
#include <memory>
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

// A notifier whose notifications are attributed to the application
// identifier (its desktop entry). It works through the main loop, which must
// run for notifications to be shown.
std::unique_ptr<Notifier> make_desktop_notifier(std::string_view application_id,
                                                std::string_view application_name);

} // namespace larkspire::platform
