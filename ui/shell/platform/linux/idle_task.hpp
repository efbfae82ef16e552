#pragma once
// A task for the GLib main loop, run once when it next has time: idle tasks
// of one priority run in the order they were added.

#include <functional>
#include <glib.h>

namespace larkspire::platform::linux_backend {

inline void add_idle_task(std::function<void()> task) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

} // namespace larkspire::platform::linux_backend
