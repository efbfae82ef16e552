/*
 * Turns the settings portal's D-Bus replies and SettingChanged parameters into a ColorScheme. Each
 * public function checks the outer type, and for changes also the namespace and key. It then hands
 * the child variant to of_wrapped, which removes one or two variant layers down to a uint32. 1
 * maps to dark and every other number to desktop; any other shape gives nullopt.
 */
#include "platform/linux/appearance/portal_color_scheme.hpp"

#include "platform/linux/glib_handles.hpp"

#include <cstdint>
#include <string_view>

namespace larkspire::platform::linux_backend {
namespace {

using Owned = linux_backend::GVariantPtr;

constexpr std::uint32_t prefer_dark = 1;

ColorScheme of_number(std::uint32_t number) {
  return number == prefer_dark ? ColorScheme::dark : ColorScheme::desktop;
}

// The uint32 inside `wrapped` (a variant), taking off one more variant where
// there is one, as in Read's answer.
std::optional<ColorScheme> of_wrapped(GVariant* wrapped) {
  Owned inner{g_variant_get_variant(wrapped)};
  if (g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_VARIANT)) {
    // g_variant_get_variant returns a new reference, so the child stays valid as reset releases
    // the outer layer.
    inner.reset(g_variant_get_variant(inner.get()));
  }
  if (!g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_UINT32)) return std::nullopt;
  return of_number(g_variant_get_uint32(inner.get()));
}

} // namespace

std::optional<ColorScheme> color_scheme_of_reply(GVariant* reply) {
  if (reply == nullptr || !g_variant_is_of_type(reply, G_VARIANT_TYPE("(v)"))) return std::nullopt;
  Owned wrapped{g_variant_get_child_value(reply, 0)};
  return of_wrapped(wrapped.get());
}

std::optional<ColorScheme> color_scheme_of_change(GVariant* parameters) {
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) {
    return std::nullopt;
  }
  const gchar* space = nullptr;
  const gchar* key = nullptr;
  // With "&s" the strings are borrowed from parameters, and the checked "(ssv)" type guarantees
  // both are set.
  g_variant_get_child(parameters, 0, "&s", &space);
  g_variant_get_child(parameters, 1, "&s", &key);
  if (std::string_view(space) != appearance_namespace ||
      std::string_view(key) != color_scheme_key) {
    return std::nullopt;
  }
  Owned wrapped{g_variant_get_child_value(parameters, 2)};
  return of_wrapped(wrapped.get());
}

} // namespace larkspire::platform::linux_backend
