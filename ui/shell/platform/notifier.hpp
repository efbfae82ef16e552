#pragma once
// Desktop notifications: one title and one body, nothing else set on them.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace larkspire::platform {

class Notifier {
public:
  virtual ~Notifier() = default;
  // Hands one notification to the desktop's notification service. The body is
  // plain text; the error is the service's own text when it refuses or is
  // missing. Safe to call from one worker thread.
  virtual std::expected<void, std::string> show(std::string_view title, std::string_view body) = 0;
};

// A notifier whose notifications are attributed to the application
// identifier (its desktop entry).
std::unique_ptr<Notifier> make_desktop_notifier(std::string_view application_id,
                                                std::string_view application_name);

} // namespace larkspire::platform
