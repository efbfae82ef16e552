#pragma once
// The file-dialog plug-in: GTK's native file chooser, shown without a nested
// main loop.

#include "platform/picker.hpp"

namespace larkspire::platform::desktop {

class GtkPicker final : public Picker {
public:
  void pick(const PickRequest& request, std::function<void(PickResult)> done) override;
};

} // namespace larkspire::platform::desktop
