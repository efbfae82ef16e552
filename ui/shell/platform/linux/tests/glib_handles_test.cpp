/*
 * Checks the GLib handle helpers: GObjectPtr releases its object only when the last handle holding
 * it goes, out() lets a GLib call store a GError into a GErrorPtr, and error_text picks the
 * message or a fallback.
 */
#include "platform/linux/glib_handles.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace larkspire::platform::linux_backend {
namespace {

// A GLib call that reports a failure through its GError** argument.
gboolean fail_with(const char* message, GError** error) {
  // Follows GLib's convention of setting the error through the out argument and returning FALSE.
  g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED, message);
  return FALSE;
}

TEST(GlibHandles, AnObjectIsReleasedOnceWhenItsLastHandleGoes) {
  GObject* watched = nullptr;
  {
    GObjectPtr<GObject> object{G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr))};
    watched = object.get();
    // GLib sets the weak pointer to null when the object is finalized, so watched shows whether
    // the last reference went.
    g_object_add_weak_pointer(watched, reinterpret_cast<gpointer*>(&watched));
    GObjectPtr<GObject> moved = std::move(object);
    EXPECT_NE(watched, nullptr);
  }
  EXPECT_EQ(watched, nullptr);
}

TEST(GlibHandles, AnErrorReportedThroughTheOutParameterIsOwnedAfterTheStatement) {
  GErrorPtr error;
  const gboolean ok = fail_with("first", out(error));
  EXPECT_FALSE(ok);
  ASSERT_TRUE(error);
  EXPECT_STREQ(error->message, "first");
  // A second call through the same handle gives the new error, the old one freed.
  (void)fail_with("second", out(error));
  // g_set_error_literal does not overwrite an error already in its slot, so seeing "second" shows
  // that out(error) gave GLib an empty slot.
  ASSERT_TRUE(error);
  EXPECT_STREQ(error->message, "second");
}

TEST(GlibHandles, ACallThatSucceedsLeavesTheErrorEmpty) {
  GErrorPtr error;
  // With a null type g_variant_parse infers one from the text, and this text is valid, so no error
  // is stored.
  GVariantPtr value{g_variant_parse(nullptr, "(1, 'two')", nullptr, nullptr, out(error))};
  EXPECT_TRUE(value);
  EXPECT_FALSE(error);
}

TEST(GlibHandles, TheErrorTextIsTheMessageOrTheFallback) {
  GErrorPtr error;
  EXPECT_EQ(error_text(error, "no error given"), "no error given");
  (void)fail_with("the bus went away", out(error));
  EXPECT_EQ(error_text(error, "no error given"), "the bus went away");
}

} // namespace
} // namespace larkspire::platform::linux_backend
