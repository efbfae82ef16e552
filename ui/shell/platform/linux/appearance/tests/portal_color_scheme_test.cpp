/*
 * Tests the two decoders of the portal's colour-scheme value on GVariants built from their text
 * form. color_scheme_of_reply takes a method reply of type (v) holding a uint32, directly or
 * wrapped in one more variant; color_scheme_of_change takes SettingChanged parameters of type
 * (ssv) and counts only the org.freedesktop.appearance namespace with the exact key color-scheme.
 * In both, 1 means dark, any other uint32 means the desktop's choice, and any other shape, type or
 * depth gives no value.
 */
#include "platform/linux/appearance/portal_color_scheme.hpp"
#include "platform/linux/glib_handles.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace larkspire::platform::linux_backend {
namespace {

// One input and the decoder's expected answer; an empty optional means the input is not accepted
// at all.
struct Case {
  const char* variant; // GVariant text form; null for no variant at all
  std::optional<ColorScheme> want;
};

constexpr auto dark = ColorScheme::dark;
constexpr auto desktop = ColorScheme::desktop;

// Builds the GVariant for a case, or null for a null text; a text that does not parse is reported
// as a test failure and also yields null.
GVariantPtr parse(const char* text) {
  if (text == nullptr) return nullptr;
  GErrorPtr error;
  GVariant* value = g_variant_parse(nullptr, text, nullptr, nullptr, out(error));
  if (error) {
    ADD_FAILURE() << text << ": " << error->message;
    return nullptr;
  }
  return GVariantPtr{g_variant_ref_sink(value)};
}

// Schemes are compared as words, so a failed expectation prints dark, desktop or nothing rather
// than raw values.
std::string shown(std::optional<ColorScheme> scheme) {
  if (!scheme) return "nothing";
  return *scheme == dark ? "dark" : "desktop";
}

TEST(PortalColorScheme, AnAnswerOfOneIsDarkAndEveryOtherNumberLeavesItToTheDesktop) {
  const Case cases[] = {
      // ReadOne (version 2): the value in one variant.
      {"(<uint32 0>,)", desktop},
      {"(<uint32 1>,)", dark},
      {"(<uint32 2>,)", desktop},
      // Values the portal does not define yet count as no preference.
      {"(<uint32 3>,)", desktop},
      {"(<uint32 4294967295>,)", desktop},
      // Read (version 1): wrapped in one more variant.
      {"(<<uint32 0>>,)", desktop},
      {"(<<uint32 1>>,)", dark},
      {"(<<uint32 2>>,)", desktop},
      {"(<<uint32 7>>,)", desktop},
  };
  for (const Case& c : cases) {
    auto reply = parse(c.variant);
    // The variant text goes with each expectation so a failure names its case.
    EXPECT_EQ(shown(color_scheme_of_reply(reply.get())), shown(c.want)) << c.variant;
  }
}

TEST(PortalColorScheme, AnAnswerOfAnyOtherShapeOrTypeGivesNothing) {
  // The first case hands the decoder a null pointer, which must give nothing.
  const Case cases[] = {
      {nullptr, std::nullopt},
      {"(<int32 1>,)", std::nullopt},
      {"(<int64 1>,)", std::nullopt},
      {"(<uint64 1>,)", std::nullopt},
      {"(<byte 1>,)", std::nullopt},
      {"(<uint16 1>,)", std::nullopt},
      {"(<true>,)", std::nullopt},
      {"(<1.0>,)", std::nullopt},
      {"(<'1'>,)", std::nullopt},
      {"(<'prefer-dark'>,)", std::nullopt},
      {"(<<'prefer-dark'>>,)", std::nullopt},
      {"(<[uint32 1]>,)", std::nullopt},
      {"(<(uint32 1,)>,)", std::nullopt},
      {"(<{'color-scheme': <uint32 1>}>,)", std::nullopt},
      // Deeper than Read wraps it.
      {"(<<<uint32 1>>>,)", std::nullopt},
      // Not the method's "(v)".
      {"<uint32 1>", std::nullopt},
      {"uint32 1", std::nullopt},
      {"(uint32 1,)", std::nullopt},
      {"(<uint32 1>, <uint32 1>)", std::nullopt},
      {"()", std::nullopt},
      {"('org.freedesktop.appearance', 'color-scheme', <uint32 1>)", std::nullopt},
  };
  // A null case text cannot be streamed as a C string, so it is shown as no variant.
  for (const Case& c : cases) {
    auto reply = parse(c.variant);
    EXPECT_EQ(shown(color_scheme_of_reply(reply.get())), shown(c.want))
        << (c.variant != nullptr ? c.variant : "no variant");
  }
}

// Values decode as in a reply, one extra variant level included, but only once namespace and key
// match exactly: other case, a trailing space, a longer namespace and an empty pair are all
// refused.
TEST(PortalColorScheme, AChangeCountsOnlyForTheAppearanceColorSchemeWithANumber) {
  const Case cases[] = {
      {"('org.freedesktop.appearance', 'color-scheme', <uint32 0>)", desktop},
      {"('org.freedesktop.appearance', 'color-scheme', <uint32 1>)", dark},
      {"('org.freedesktop.appearance', 'color-scheme', <uint32 2>)", desktop},
      {"('org.freedesktop.appearance', 'color-scheme', <uint32 9>)", desktop},
      {"('org.freedesktop.appearance', 'color-scheme', <<uint32 1>>)", dark},
      // Other keys and namespaces, also ones that look alike.
      {"('org.freedesktop.appearance', 'accent-color', <uint32 1>)", std::nullopt},
      {"('org.freedesktop.appearance', 'contrast', <uint32 1>)", std::nullopt},
      {"('org.freedesktop.appearance', 'Color-Scheme', <uint32 1>)", std::nullopt},
      {"('org.freedesktop.appearance', 'color-scheme ', <uint32 1>)", std::nullopt},
      {"('org.freedesktop.appearance.x', 'color-scheme', <uint32 1>)", std::nullopt},
      {"('org.gnome.desktop.interface', 'color-scheme', <uint32 1>)", std::nullopt},
      {"('org.gnome.desktop.interface', 'color-scheme', <'prefer-dark'>)", std::nullopt},
      {"('', '', <uint32 1>)", std::nullopt},
      // The right setting with a value of another type.
      {"('org.freedesktop.appearance', 'color-scheme', <int32 1>)", std::nullopt},
      {"('org.freedesktop.appearance', 'color-scheme', <'prefer-dark'>)", std::nullopt},
      {"('org.freedesktop.appearance', 'color-scheme', <true>)", std::nullopt},
      {"('org.freedesktop.appearance', 'color-scheme', <<<uint32 1>>>)", std::nullopt},
      // Not the signal's "(ssv)".
      {nullptr, std::nullopt},
      {"('org.freedesktop.appearance', 'color-scheme')", std::nullopt},
      {"('org.freedesktop.appearance', 'color-scheme', uint32 1)", std::nullopt},
      {"('org.freedesktop.appearance', 'color-scheme', <uint32 1>, 'more')", std::nullopt},
      {"(<uint32 1>,)", std::nullopt},
  };
  for (const Case& c : cases) {
    auto parameters = parse(c.variant);
    EXPECT_EQ(shown(color_scheme_of_change(parameters.get())), shown(c.want))
        << (c.variant != nullptr ? c.variant : "no variant");
  }
}

} // namespace
} // namespace larkspire::platform::linux_backend
