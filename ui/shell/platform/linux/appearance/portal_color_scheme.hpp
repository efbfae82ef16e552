#pragma once
// The settings portal's colour scheme (org.freedesktop.appearance
// color-scheme) read from its answers and its change signal into what the
// window follows. Anything malformed gives nothing: the window then stays as
// it is.

#include <glib.h>
#include <optional>

namespace larkspire::platform::linux_backend {

inline constexpr const char* appearance_namespace = "org.freedesktop.appearance";
inline constexpr const char* color_scheme_key = "color-scheme";

enum class ColorScheme {
  // The desktop asks for its dark style (1).
  dark,
  // No preference (0), light (2) or a value the portal may define later,
  // which it says to read as no preference: the desktop's GTK theme decides.
  desktop,
};

// A ReadOne answer, "(v)" with the uint32 in its variant, or a Read answer,
// whose uint32 is wrapped in one more variant (either is taken from either).
std::optional<ColorScheme> color_scheme_of_reply(GVariant* reply);

// SettingChanged's "(ssv)", its value read as a reply's; nothing for another
// namespace or key.
std::optional<ColorScheme> color_scheme_of_change(GVariant* parameters);

} // namespace larkspire::platform::linux_backend
