#pragma once
// The tray's four states, in the order that indexes their images.

#include <cstdint>
#include <string_view>

namespace larkspire::host {

enum class TrayState : std::uint8_t { Observing, Attention, Unreachable, Stalled };

constexpr std::string_view tray_state_name(TrayState state) {
  switch (state) {
  case TrayState::Observing:
    return "Observing";
  case TrayState::Attention:
    return "Attention";
  case TrayState::Unreachable:
    return "Unreachable";
  case TrayState::Stalled:
    return "Stalled";
  }
  return "Stalled";
}

} // namespace larkspire::host
