#pragma once
// The one way the backend owns a GLib or GObject handle: Handle<T, Release>
// calls Release once on the pointer it holds, when it goes. A release by hand
// is left only where GTK's own ownership rules ask for one, and says which.

#include <glib-object.h>
#include <glib.h>
#include <memory>
#include <string>
#include <string_view>

namespace larkspire::platform::linux_backend {

template <auto Release>
struct ReleaseWith {
  template <class T>
  void operator()(T* handle) const noexcept {
    Release(handle);
  }
};

template <class T, auto Release>
using Handle = std::unique_ptr<T, ReleaseWith<Release>>;

// A reference the caller owns ("transfer full"); a floating reference is sunk
// with g_object_ref_sink before it is held here.
template <class T>
using GObjectPtr = Handle<T, g_object_unref>;
using GCharPtr = Handle<gchar, g_free>;
using GVariantPtr = Handle<GVariant, g_variant_unref>;
using GBytesPtr = Handle<GBytes, g_bytes_unref>;
using GErrorPtr = Handle<GError, g_error_free>;

// What a call reports through a T** out-parameter, taken over by `owner` at
// the end of the statement:
//   GErrorPtr error;
//   GVariantPtr reply{g_dbus_connection_call_finish(bus, result, out(error))};
template <class T, class Release>
class OutParam {
public:
  explicit OutParam(std::unique_ptr<T, Release>& owner) : owner_(owner) {}
  ~OutParam() { owner_.reset(raw_); }
  OutParam(const OutParam&) = delete;
  OutParam& operator=(const OutParam&) = delete;

  operator T**() noexcept { return &raw_; }

private:
  std::unique_ptr<T, Release>& owner_;
  T* raw_ = nullptr;
};

template <class T, class Release>
OutParam<T, Release> out(std::unique_ptr<T, Release>& owner) {
  return OutParam<T, Release>{owner};
}

// The error's own message, or `fallback` when the call gave no error.
inline std::string error_text(const GErrorPtr& error, std::string_view fallback) {
  return error ? std::string{error->message} : std::string{fallback};
}

} // namespace larkspire::platform::linux_backend
