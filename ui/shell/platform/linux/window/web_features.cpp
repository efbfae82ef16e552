/*
 * Looks up a WebKit feature by its exact identifier in the list of all features and sets it in the
 * given settings. apply_web_features runs that lookup for each switch and logs each identifier not
 * found, naming the state it asked for.
 */
#include "platform/linux/window/web_features.hpp"

#include "platform/linux/glib_handles.hpp"
#include "platform/log.hpp"

#include <string>

namespace larkspire::platform::linux_backend {

bool set_web_feature(WebKitSettings* settings, std::string_view identifier, bool enabled) {
#if WEBKIT_CHECK_VERSION(2, 42, 0)
  Handle<WebKitFeatureList, webkit_feature_list_unref> features{webkit_settings_get_all_features()};
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    // The string_view comparison with the C string matches the whole identifier only, so a prefix
    // such as WebAnimationsCustomFrame finds nothing.
    if (identifier == webkit_feature_get_identifier(feature)) {
      webkit_settings_set_feature_enabled(settings, feature, enabled ? TRUE : FALSE);
      return true;
    }
  }
#else
  (void)settings;
  (void)identifier;
  (void)enabled;
#endif
  // Reached when no identifier matched, and always on a WebKit older than 2.42, which has no
  // feature list here.
  return false;
}

void apply_web_features(WebKitSettings* settings, std::span<const WebFeatureSwitch> switches) {
  for (const auto& [identifier, enabled] : switches) {
    if (!set_web_feature(settings, identifier, enabled)) {
      log_line("WebKit has no feature " + std::string(identifier) + " to turn " +
               (enabled ? "on" : "off"));
    }
  }
}

} // namespace larkspire::platform::linux_backend
