/*
 * Checks the feature switches against WebKit's own list of features. features_of takes a snapshot
 * of every feature's state in one settings object, and each test compares the snapshots taken
 * before and after a call. A change to any feature other than the one named, or to a second
 * settings object, therefore shows up as a map difference. Stderr is captured around
 * apply_web_features to check exactly what it logs.
 */
#include "platform/linux/glib_handles.hpp"
#include "platform/linux/window/web_features.hpp"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace larkspire::platform::linux_backend {
namespace {

using Settings = GObjectPtr<WebKitSettings>;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Every feature's identifier with whether it is on in settings.
std::map<std::string, bool> features_of(WebKitSettings* settings) {
  // The list is released when the handle goes, and the feature pointers taken from it are used
  // only inside this loop, while it lives.
  Handle<WebKitFeatureList, webkit_feature_list_unref> features{webkit_settings_get_all_features()};
  std::map<std::string, bool> states;
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    // Keyed by std::string, so comparing two maps compares every feature's name and state at once;
    // the gboolean is turned into a bool against FALSE.
    states[webkit_feature_get_identifier(feature)] =
        webkit_settings_get_feature_enabled(settings, feature) != FALSE;
  }
  return states;
}

TEST(WebFeatures, AFeatureIsSetByNameAloneInTheSettingsGiven) {
  // Each switch runs on fresh settings; turning idle-time collection on matches its default
  // (asserted true below), so that case checks that setting the current value disturbs nothing
  // else.
  for (WebFeatureSwitch turn : {WebFeatureSwitch{animation_frame_rate_feature, true},
                                WebFeatureSwitch{idle_time_collection_feature, false},
                                WebFeatureSwitch{idle_time_collection_feature, true}}) {
    Settings one{webkit_settings_new()};
    // Made alongside, this second settings object shows the change stays in the one passed.
    Settings other{webkit_settings_new()};
    auto before = features_of(one.get());
    ASSERT_TRUE(before.contains(std::string(turn.identifier))) << turn.identifier;

    EXPECT_TRUE(set_web_feature(one.get(), turn.identifier, turn.enabled)) << turn.identifier;
    auto after = before;
    after[std::string(turn.identifier)] = turn.enabled;
    EXPECT_EQ(features_of(one.get()), after) << turn.identifier;
    EXPECT_EQ(features_of(other.get()), before) << turn.identifier;
  }
}

TEST(WebFeatures, TheProgramDrawsAnimationsAtItsOwnRateAndCollectsWithoutWaitingForIdleTime) {
  Settings settings{webkit_settings_new()};
  auto before = features_of(settings.get());
  // WebKit's own defaults, which the program changes.
  ASSERT_FALSE(before[std::string(animation_frame_rate_feature)]);
  ASSERT_TRUE(before[std::string(idle_time_collection_feature)]);

  // Nothing may be logged, since both of the program's features exist in this WebKit.
  CaptureStderr();
  apply_web_features(settings.get(), program_web_features);
  EXPECT_EQ(GetCapturedStderr(), "");
  auto after = before;
  after[std::string(animation_frame_rate_feature)] = true;
  after[std::string(idle_time_collection_feature)] = false;
  EXPECT_EQ(features_of(settings.get()), after);
}

// A later WebKit may rename or drop a feature: the program says so, and
// still sets the others.
TEST(WebFeatures, AFeatureThisWebKitLacksIsLoggedOnceAndTheOthersAreStillSet) {
  Settings settings{webkit_settings_new()};
  // The two absent names surround a present one, so a missing feature must not stop the loop, and
  // each absent name gives one line worded by its value.
  const std::array switches{WebFeatureSwitch{"NoSuchFeatureAnywhere", false},
                            WebFeatureSwitch{animation_frame_rate_feature, true},
                            WebFeatureSwitch{"NorThisOne", true}};
  CaptureStderr();
  apply_web_features(settings.get(), switches);
  EXPECT_EQ(GetCapturedStderr(),
            "larkspire-desktop: WebKit has no feature NoSuchFeatureAnywhere to turn off\n"
            "larkspire-desktop: WebKit has no feature NorThisOne to turn on\n");
  EXPECT_TRUE(features_of(settings.get())[std::string(animation_frame_rate_feature)]);
}

TEST(WebFeatures, AFeatureThisWebKitLacksChangesNothing) {
  Settings settings{webkit_settings_new()};
  auto before = features_of(settings.get());
  // A name is matched whole, not as the start of another.
  for (std::string_view name : {"NoSuchFeatureAnywhere", "WebAnimationsCustomFrame", ""}) {
    for (bool enabled : {true, false}) {
      // Both values are tried: a missing name fails whether it asks for on or off.
      EXPECT_FALSE(set_web_feature(settings.get(), name, enabled)) << name;
    }
  }
  // A false return must leave every feature as it was.
  EXPECT_EQ(features_of(settings.get()), before);
}

} // namespace
} // namespace larkspire::platform::linux_backend
