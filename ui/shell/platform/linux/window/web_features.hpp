#pragma once
// WebKit's optional features (its experimental and preview switches), turned
// on by name in the settings every web view of the program shares.

#include <string_view>
#include <webkit2/webkit2.h>

namespace larkspire::platform::linux_backend {

// Lets the page set the rate an animation is drawn at (`animation.frameRate`),
// which the page uses to draw its endless animations less often.
inline constexpr std::string_view animation_frame_rate_feature = "WebAnimationsCustomFrameRate";

// Turns the feature of that identifier on; false when this WebKit has no
// such feature, and then nothing changes.
bool enable_web_feature(WebKitSettings* settings, std::string_view identifier);

} // namespace larkspire::platform::linux_backend
