#include "platform/linux/window/web_features.hpp"

#include "platform/linux/glib_handles.hpp"

namespace larkspire::platform::linux_backend {

bool set_web_feature(WebKitSettings* settings, std::string_view identifier, bool enabled) {
#if WEBKIT_CHECK_VERSION(2, 42, 0)
  Handle<WebKitFeatureList, webkit_feature_list_unref> features{webkit_settings_get_all_features()};
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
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
  return false;
}

void apply_program_web_features(WebKitSettings* settings) {
  (void)set_web_feature(settings, animation_frame_rate_feature, true);
  (void)set_web_feature(settings, idle_time_collection_feature, false);
}

} // namespace larkspire::platform::linux_backend
