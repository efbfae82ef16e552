#include "platform/linux/window/gtk_picker.hpp"

#include "platform/linux/glib_handles.hpp"

#include <gtk/gtk.h>
#include <memory>

namespace larkspire::platform::linux_backend {
namespace {

struct PendingPick {
  GObjectPtr<GtkFileChooserNative> dialog;
  std::function<void(PickResult)> done;
};

PickResult result_of(GtkFileChooser* chooser) {
  if (GCharPtr path{gtk_file_chooser_get_filename(chooser)}; path) {
    return PickedPath{path.get()};
  }
  if (GCharPtr uri{gtk_file_chooser_get_uri(chooser)}; uri) return PickedUri{uri.get()};
  return PickedNothing{};
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingPick> pending(static_cast<PendingPick*>(data));
  PickResult result = PickedNothing{};
  if (response == GTK_RESPONSE_ACCEPT) result = result_of(GTK_FILE_CHOOSER(dialog));
  g_signal_handlers_disconnect_by_data(dialog, data);
  // GTK's rule for a native dialog: destroyed by hand, which drops the
  // references it holds itself; ours goes with `pending`.
  gtk_native_dialog_destroy(dialog);
  pending->done(std::move(result));
}

} // namespace

void GtkPicker::pick(const PickRequest& request, std::function<void(PickResult)> done) {
  // The window's later calls wait behind the pick anyway; modal, the picker
  // also keeps the user's input from a window that cannot act on it.
  GObjectPtr<GtkFileChooserNative> dialog{gtk_file_chooser_native_new(
      request.title.c_str(), owner_,
      request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      nullptr, nullptr)};
  GtkNativeDialog* native = GTK_NATIVE_DIALOG(dialog.get());
  gtk_native_dialog_set_modal(native, TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(native), FALSE);
  auto* pending = new PendingPick{std::move(dialog), std::move(done)};
  g_signal_connect(native, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(native);
}

} // namespace larkspire::platform::linux_backend
