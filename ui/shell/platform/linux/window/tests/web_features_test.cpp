#include "platform/linux/glib_handles.hpp"
#include "platform/linux/window/web_features.hpp"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace larkspire::platform::linux_backend {
namespace {

using Settings = GObjectPtr<WebKitSettings>;

// Every feature's identifier with whether it is on in settings.
std::map<std::string, bool> features_of(WebKitSettings* settings) {
  Handle<WebKitFeatureList, webkit_feature_list_unref> features{webkit_settings_get_all_features()};
  std::map<std::string, bool> states;
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    states[webkit_feature_get_identifier(feature)] =
        webkit_settings_get_feature_enabled(settings, feature) != FALSE;
  }
  return states;
}

TEST(WebFeatures, TheAnimationFrameRateIsTurnedOnByNameAloneInTheSettingsGiven) {
  Settings one{webkit_settings_new()};
  Settings other{webkit_settings_new()};
  auto before = features_of(one.get());
  ASSERT_TRUE(before.contains(std::string(animation_frame_rate_feature)));
  EXPECT_FALSE(before[std::string(animation_frame_rate_feature)]);

  EXPECT_TRUE(enable_web_feature(one.get(), animation_frame_rate_feature));
  auto after = before;
  after[std::string(animation_frame_rate_feature)] = true;
  EXPECT_EQ(features_of(one.get()), after);
  EXPECT_EQ(features_of(other.get()), before);
}

TEST(WebFeatures, AFeatureThisWebKitLacksChangesNothing) {
  Settings settings{webkit_settings_new()};
  auto before = features_of(settings.get());
  // A name is matched whole, not as the start of another.
  for (std::string_view name : {"NoSuchFeatureAnywhere", "WebAnimationsCustomFrame", ""}) {
    EXPECT_FALSE(enable_web_feature(settings.get(), name)) << name;
  }
  EXPECT_EQ(features_of(settings.get()), before);
}

} // namespace
} // namespace larkspire::platform::linux_backend
