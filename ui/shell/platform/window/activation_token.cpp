/*
 * Decides which texts count as activation tokens and keeps at most one in a slot that hands it out
 * once.
 */
#include "platform/activation_token.hpp"

#include <algorithm>
#include <utility>

namespace larkspire::platform {

bool is_activation_token(std::string_view text) {
  if (text.empty() || text.size() > ActivationTokenSlot::max_bytes) return false;
  return std::ranges::all_of(text, [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

void ActivationTokenSlot::offer(std::string_view token) {
  if (is_activation_token(token)) {
    token_ = std::string{token};
  } else {
    token_.reset();
  }
}

std::optional<std::string> ActivationTokenSlot::take() {
  // Leaves the slot empty, so a second take gives nothing.
  return std::exchange(token_, std::nullopt);
}

} // namespace larkspire::platform
