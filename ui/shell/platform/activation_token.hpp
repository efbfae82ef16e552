#pragma once
// An activation token: the compositor's leave, handed on by whoever asks for
// a window (a tray host, a launcher), to bring that window to the front on
// Wayland. An opaque text, good for one use.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace larkspire::platform {

// Whether a text can be a token: 1 to ActivationTokenSlot::max_bytes bytes of
// visible ASCII, as the compositors' tokens are. Anything else is refused
// before it reaches the display, the environment or a log.
bool is_activation_token(std::string_view text);

// The token for the next presentation of a window. It holds the latest token
// offered and gives it out once.
class ActivationTokenSlot {
public:
  // Far longer than the tokens compositors hand out.
  static constexpr std::size_t max_bytes = 1024;

  // Holds `token` in place of the one held. A text that is no token empties
  // the slot: the token held came before it, with an earlier request.
  void offer(std::string_view token);
  // The token held, if any; the slot is empty afterwards.
  std::optional<std::string> take();
  bool empty() const { return !token_; }

private:
  std::optional<std::string> token_;
};

} // namespace larkspire::platform
