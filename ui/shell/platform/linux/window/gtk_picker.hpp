#pragma once
// The file-dialog plug-in: GTK's native file chooser, shown without a nested
// main loop, modal over the window whose page asked for it.

#include "platform/picker.hpp"

#include <gtk/gtk.h>

namespace larkspire::platform::linux_backend {

class GtkPicker final : public Picker {
public:
  // The window whose page call is being handled, or null between calls:
  // a picker opens modal over it.
  void set_owner(GtkWindow* owner) { owner_ = owner; }
  void pick(const PickRequest& request, std::function<void(PickResult)> done) override;

private:
  GtkWindow* owner_ = nullptr;
};

} // namespace larkspire::platform::linux_backend
