#include "platform/linux/window/web_features.hpp"

#include "platform/linux/glib_handles.hpp"

namespace larkspire::platform::linux_backend {

bool enable_web_feature(WebKitSettings* settings, std::string_view identifier) {
#if WEBKIT_CHECK_VERSION(2, 42, 0)
  Handle<WebKitFeatureList, webkit_feature_list_unref> features{webkit_settings_get_all_features()};
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    if (identifier == webkit_feature_get_identifier(feature)) {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
      return true;
    }
  }
#else
  (void)settings;
  (void)identifier;
#endif
  return false;
}

} // namespace larkspire::platform::linux_backend
