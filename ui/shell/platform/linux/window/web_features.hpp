#pragma once
// WebKit's optional features (its experimental, preview and internal
// switches), turned on or off by name in the settings every web view of the
// program shares.

#include <array>
#include <span>
#include <string_view>
#include <webkit2/webkit2.h>

namespace larkspire::platform::linux_backend {

// Lets the page set the rate an animation is drawn at (`animation.frameRate`),
// which the page uses to draw its endless animations less often.
inline constexpr std::string_view animation_frame_rate_feature = "WebAnimationsCustomFrameRate";

// WebKit's collections in the idle time after a drawing. While the window is
// focused and the page draws, it also holds back JavaScriptCore's own timed
// full collections, so the elements of an area left behind (a long findings
// list) stay in memory until the heap has grown past its next limit.
inline constexpr std::string_view idle_time_collection_feature =
    "OpportunisticSweepingAndGarbageCollection";

// Turns the feature of that identifier on or off; false when this WebKit has
// no such feature, and then nothing changes.
bool set_web_feature(WebKitSettings* settings, std::string_view identifier, bool enabled);

struct WebFeatureSwitch {
  std::string_view identifier;
  bool enabled;
};

// The features the program's web views run with: the animation frame rate on,
// the idle-time collections off.
inline constexpr std::array<WebFeatureSwitch, 2> program_web_features{{
    {animation_frame_rate_feature, true},
    {idle_time_collection_feature, false},
}};

// Sets each switch. A WebKit without one of the features runs as it always
// has, so an absent feature is no fault, but a later WebKit that renames or
// drops one would otherwise change the page's memory or drawing unseen: it
// is logged, once for each call (the settings are made once a process).
void apply_web_features(WebKitSettings* settings, std::span<const WebFeatureSwitch> switches);

} // namespace larkspire::platform::linux_backend
