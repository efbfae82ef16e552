#pragma once
// Owning handles for the GLib objects of the desktop backend.

#include <glib-object.h>
#include <glib.h>
#include <memory>

namespace larkspire::platform::linux_backend {

struct ObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <class T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct Free {
  void operator()(gpointer p) const { g_free(p); }
};
using CharPtr = std::unique_ptr<gchar, Free>;

} // namespace larkspire::platform::linux_backend
