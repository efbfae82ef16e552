/*
 * Checks set_web_feature and apply_program_web_features against real WebKitSettings objects.
 * features_of snapshots every feature WebKit knows together with its state. Each test compares
 * whole snapshots, so a change to any feature other than the one named shows up as a failure.
 */
#include "platform/linux/web_features.hpp"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace larkspire::platform::desktop {
namespace {

// Owns one WebKitSettings for its scope and releases it with g_object_unref; copying is deleted so
// the object is unreferenced only once.
struct Settings {
  Settings() : settings(webkit_settings_new()) {}
  ~Settings() { g_object_unref(settings); }
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;
  WebKitSettings* settings;
};

// Every feature's identifier with whether it is on in settings.
std::map<std::string, bool> features_of(WebKitSettings* settings) {
  // The unique_ptr releases the list from webkit_settings_get_all_features when the function
  // returns, on every path.
  std::unique_ptr<WebKitFeatureList, decltype(&webkit_feature_list_unref)> features(
      webkit_settings_get_all_features(), webkit_feature_list_unref);
  std::map<std::string, bool> states;
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    states[webkit_feature_get_identifier(feature)] =
        webkit_settings_get_feature_enabled(settings, feature) != FALSE;
  }
  return states;
}

struct Switch {
  std::string_view identifier;
  bool enabled;
};

TEST(WebFeatures, AFeatureIsSetByNameAloneInTheSettingsGiven) {
  // The idle-time feature is switched off and then on, so both directions are checked. Each pass
  // builds two fresh Settings, and the untouched one must keep its snapshot, which shows the
  // change stays in the settings given.
  for (Switch turn :
       {Switch{animation_frame_rate_feature, true}, Switch{idle_time_collection_feature, false},
        Switch{idle_time_collection_feature, true}}) {
    Settings one;
    Settings other;
    auto before = features_of(one.settings);
    ASSERT_TRUE(before.contains(std::string(turn.identifier))) << turn.identifier;

    EXPECT_TRUE(set_web_feature(one.settings, turn.identifier, turn.enabled)) << turn.identifier;
    auto after = before;
    after[std::string(turn.identifier)] = turn.enabled;
    EXPECT_EQ(features_of(one.settings), after) << turn.identifier;
    EXPECT_EQ(features_of(other.settings), before) << turn.identifier;
  }
}

TEST(WebFeatures, TheProgramDrawsAnimationsAtItsOwnRateAndCollectsWithoutWaitingForIdleTime) {
  Settings settings;
  auto before = features_of(settings.settings);
  // WebKit's own defaults, which the program changes.
  ASSERT_FALSE(before[std::string(animation_frame_rate_feature)]);
  ASSERT_TRUE(before[std::string(idle_time_collection_feature)]);

  apply_program_web_features(settings.settings);
  auto after = before;
  after[std::string(animation_frame_rate_feature)] = true;
  after[std::string(idle_time_collection_feature)] = false;
  EXPECT_EQ(features_of(settings.settings), after);
}

TEST(WebFeatures, AFeatureThisWebKitLacksChangesNothing) {
  Settings settings;
  auto before = features_of(settings.settings);
  // A name is matched whole, not as the start of another.
  for (std::string_view name : {"NoSuchFeatureAnywhere", "WebAnimationsCustomFrame", ""}) {
    for (bool enabled : {true, false}) {
      // Each name is tried with both values; set_web_feature must report false every time, and the
      // snapshot must stay as it was.
      EXPECT_FALSE(set_web_feature(settings.settings, name, enabled)) << name;
    }
  }
  EXPECT_EQ(features_of(settings.settings), before);
}

} // namespace
} // namespace larkspire::platform::desktop
