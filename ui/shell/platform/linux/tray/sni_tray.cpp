/*
 * Exports the tray as a StatusNotifierItem object on the session bus, owns a bus name of its own
 * and registers that name with the StatusNotifierWatcher, while a DbusmenuMenu exports the menu
 * the item's Menu property points to. The host reads the item's state through on_get_property and
 * is told of changes by signals that emit sends, and its clicks arrive in on_method. Watching the
 * watcher's name and its signals drives an async chain, register_with_watcher then on_registered
 * then ask_for_host then on_host_answer, which sets registered_ and host_registered_ and reports
 * through on_shown_changed. The destructor cancels every pending call before the object goes.
 */
#include "platform/linux/tray/sni_tray.hpp"

#include "platform/linux/glib_handles.hpp"
#include "platform/linux/tray/dbusmenu_menu.hpp"
#include "platform/linux/window/window_activation.hpp"

#include <atomic>
#include <functional>
#include <optional>
#include <unistd.h>
#include <vector>

namespace larkspire::platform::linux_backend {
namespace {

// The object path the item is registered at and the path every signal from emit comes from.
constexpr const char* item_path = "/StatusNotifierItem";
constexpr const char* item_interface = "org.kde.StatusNotifierItem";
// The DbusmenuMenu is built at this path and the Menu property returns it, so the two always
// agree.
constexpr const char* menu_path = "/MenuBar";
// Serves as the watcher's bus name, its interface name and the sender the signal subscription
// matches.
constexpr const char* watcher_name = "org.kde.StatusNotifierWatcher";
constexpr const char* watcher_path = "/StatusNotifierWatcher";
constexpr const char* properties_interface = "org.freedesktop.DBus.Properties";
// Bounds each sync and async call this file makes, except ReleaseName in the destructor, which
// passes -1.
constexpr int call_timeout_ms = 5000;

// start parses this and registers only its first interface; GDBus checks incoming calls against
// it, which on_method relies on when it reads arguments without checking them.
constexpr const char* item_xml = R"(<node>
  <interface name='org.kde.StatusNotifierItem'>
    <property name='Category' type='s' access='read'/>
    <property name='Id' type='s' access='read'/>
    <property name='Title' type='s' access='read'/>
    <property name='Status' type='s' access='read'/>
    <property name='WindowId' type='i' access='read'/>
    <property name='IconThemePath' type='s' access='read'/>
    <property name='IconName' type='s' access='read'/>
    <property name='IconPixmap' type='a(iiay)' access='read'/>
    <property name='OverlayIconName' type='s' access='read'/>
    <property name='OverlayIconPixmap' type='a(iiay)' access='read'/>
    <property name='AttentionIconName' type='s' access='read'/>
    <property name='AttentionIconPixmap' type='a(iiay)' access='read'/>
    <property name='AttentionMovieName' type='s' access='read'/>
    <property name='ToolTip' type='(sa(iiay)ss)' access='read'/>
    <property name='ItemIsMenu' type='b' access='read'/>
    <property name='Menu' type='o' access='read'/>
    <method name='ContextMenu'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>
    <method name='Activate'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>
    <method name='SecondaryActivate'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>
    <method name='Scroll'><arg name='delta' type='i' direction='in'/><arg name='orientation' type='s' direction='in'/></method>
    <method name='ProvideXdgActivationToken'><arg name='token' type='s' direction='in'/></method>
    <signal name='NewTitle'/>
    <signal name='NewIcon'/>
    <signal name='NewAttentionIcon'/>
    <signal name='NewOverlayIcon'/>
    <signal name='NewToolTip'/>
    <signal name='NewStatus'><arg name='status' type='s'/></signal>
  </interface>
</node>)";

// Item names must be unique per connection; a process may hold several.
std::atomic<int> item_counter{0};

// Each call makes a new floating value, so each property or tooltip that uses it consumes its own.
GVariant* empty_pixmaps() {
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

// One size of the icon as the protocol carries it: ARGB32 in network byte
// order.
struct Pixmap {
  // One number serves as both width and height: the protocol entry is written with side twice.
  int side = 0;
  // As many bytes as the source image's rgba, four per pixel.
  std::vector<std::uint8_t> argb;

  // Lets set_images compare a whole new list with the held one and emit nothing when they match.
  friend bool operator==(const Pixmap&, const Pixmap&) = default;
};

// Reorders each pixel's bytes from RGBA to ARGB; the result keeps the order of the images in the
// copy.
std::vector<Pixmap> pixmaps_of(TrayImages given) {
  std::vector<Pixmap> pixmaps;
  const TrayImageCopy images{given}; // the images that fill their sides
  for (const TrayImage& image : images.images()) {
    const std::size_t bytes = image.rgba.size();
    Pixmap pixmap{image.side, std::vector<std::uint8_t>(bytes)};
    // One pixel per step: source bytes 10 20 30 FF (R, G, B, A) become FF 10 20 30, alpha moved to
    // the front.
    for (std::size_t i = 0; i < bytes; i += 4) {
      pixmap.argb[i] = image.rgba[i + 3];
      pixmap.argb[i + 1] = image.rgba[i];
      pixmap.argb[i + 2] = image.rgba[i + 1];
      pixmap.argb[i + 3] = image.rgba[i + 2];
    }
    pixmaps.push_back(std::move(pixmap));
  }
  return pixmaps;
}

// Every size: the host picks the one that fits its panel, so no size is
// scaled when one was drawn for it.
GVariant* pixmaps_variant(const std::vector<Pixmap>& pixmaps) {
  // Builds the array on the stack; g_variant_builder_end below returns a floating value that the
  // property reply takes over.
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (const Pixmap& pixmap : pixmaps) {
    GVariant* bytes =
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap.argb.data(), pixmap.argb.size(), 1);
    // The @ takes the ready-made byte array as the ay member; side fills both the width and the
    // height field.
    g_variant_builder_add(&builder, "(ii@ay)", pixmap.side, pixmap.side, bytes);
  }
  return g_variant_builder_end(&builder);
}

// Shared by the Status property and the NewStatus signal, so both say the same thing.
const char* status_of(bool needs_attention) {
  return needs_attention ? "NeedsAttention" : "Active";
}

// A call whose answer came back, or the error it got instead; a call
// cancelled because its tray has gone gives nothing.
std::optional<GVariantPtr> answer_of(GObject* source, GAsyncResult* result) {
  // The reply is null on any error; only cancellation turns into nullopt.
  GErrorPtr error;
  GVariantPtr reply{g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, out(error))};
  // Cancellation comes from the destructor, so the callback's data pointer no longer names a live
  // tray; callers return before touching it.
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return std::nullopt;
  return reply;
}

// Holds a reference to the bus, the item's state the host reads, and the ids of the registration,
// name watch and signal subscription that the destructor undoes.
class SniTray final : public Tray {
public:
  // menu_ is declared after handlers_, so the menu's callback can reach handlers_ through this
  // once construction is done.
  SniTray(GDBusConnection* bus, TrayOptions options, TrayHandlers handlers,
          std::function<void()> on_shown_changed)
      : bus_(G_DBUS_CONNECTION(g_object_ref(bus))), cancellable_(g_cancellable_new()),
        id_(std::move(options.id)), title_(std::move(options.title)),
        tooltip_(std::move(options.tooltip)), pixmaps_(pixmaps_of(options.images)),
        needs_attention_(options.needs_attention), handlers_(std::move(handlers)),
        on_shown_changed_(std::move(on_shown_changed)),
        menu_(menu_path, [this](std::string_view id) {
          // An item that brings up a window does so with the token the host
          // gave right before the item's event.
          if (handlers_.on_menu_item) handlers_.on_menu_item(id);
          // Dropped after the handler runs, so a token handed over before this event is used by no
          // later one.
          drop_activation_token();
        }) {}

  // Cancel first, so that callbacks of calls still pending see G_IO_ERROR_CANCELLED and stop; then
  // unsubscribe and unwatch, so that no watcher callback reaches a freed tray.
  ~SniTray() override {
    // Answers still on their way find no tray.
    g_cancellable_cancel(cancellable_.get());
    // Each id is nonzero only if its step in start succeeded, so a tray whose start failed part
    // way undoes only what was done.
    if (watcher_signals_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), watcher_signals_);
    if (name_watch_ != 0) g_bus_unwatch_name(name_watch_);
    if (registration_ != 0) g_dbus_connection_unregister_object(bus_.get(), registration_);
    if (name_owned_) {
      // Sent with no cancellable and no callback: the answer has nowhere to go once the tray is
      // gone.
      g_dbus_connection_call(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "ReleaseName",
                             g_variant_new("(s)", bus_name_.c_str()), nullptr,
                             G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    }
  }
  SniTray(const SniTray&) = delete;
  SniTray& operator=(const SniTray&) = delete;

  // The order matters: the menu and the item object exist before the name is owned, so a watcher
  // that sees the name can already read them; only after that does the item look for watchers.
  std::expected<void, std::string> start(const std::vector<TrayMenuItem>& menu) {
    if (auto built = menu_.set_items(menu); !built) return built;

    GErrorPtr error;
    Handle<GDBusNodeInfo, g_dbus_node_info_unref> node{
        g_dbus_node_info_new_for_xml(item_xml, out(error))};
    if (!node) return std::unexpected(error_text(error, "bad item description"));
    // No set_property handler: every property in the XML is read-only.
    static const GDBusInterfaceVTable vtable{
        &SniTray::on_method, &SniTray::on_get_property, nullptr, {}};
    // The XML holds a single interface, so index 0 is the item's.
    registration_ = g_dbus_connection_register_object(bus_.get(), item_path, node->interfaces[0],
                                                      &vtable, this, nullptr, out(error));
    if (registration_ == 0) return std::unexpected(error_text(error, "item not exported"));

    // The pre-increment makes the first item 1: with pid 4242 the second item in the process is
    // named org.kde.StatusNotifierItem-4242-2.
    bus_name_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" +
                std::to_string(++item_counter);
    // Synchronous, so start fails at once if the name is refused.
    if (auto owned = own_name(); !owned) return owned;

    // A host may come to the watcher, or leave it, while the watcher stays.
    watcher_signals_ = g_dbus_connection_signal_subscribe(
        bus_.get(), watcher_name, nullptr, nullptr, watcher_path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &SniTray::on_watcher_signal, this, nullptr);
    // The watcher there now, one that starts later and one that replaces it
    // (a panel's restart): the item registers with each.
    name_watch_ = g_bus_watch_name_on_connection(
        bus_.get(), watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE, &SniTray::on_watcher_appeared,
        &SniTray::on_watcher_vanished, this, nullptr);
    // Registration happens later, when the name watch reports a watcher.
    return {};
  }

  // The watcher took the item and has a host that shows it.
  bool shown() const override { return registered_ && host_registered_; }

  // The host is told only of a change: each update repeats the same image and
  // tooltip every few seconds.
  void set_images(TrayImages images) override {
    // Compared as converted pixmaps, so images that convert to the same bytes send no signal.
    auto pixmaps = pixmaps_of(images);
    if (pixmaps == pixmaps_) return;
    pixmaps_ = std::move(pixmaps);
    // Both signals go out because AttentionIconPixmap returns the same pixmaps as IconPixmap.
    emit("NewIcon", nullptr);
    emit("NewAttentionIcon", nullptr);
  }

  void set_needs_attention(bool needs_attention) override {
    // Repeating the current state sends nothing.
    if (needs_attention == needs_attention_) return;
    needs_attention_ = needs_attention;
    // NewStatus carries the new status, unlike the other signals, which make the host read the
    // property again.
    emit("NewStatus", g_variant_new("(s)", status_of(needs_attention_)));
  }

  void set_tooltip(std::string_view text) override {
    if (text == tooltip_) return;
    tooltip_ = std::string{text};
    // The host reads the ToolTip property again, which now holds the new text.
    emit("NewToolTip", nullptr);
  }

  std::expected<void, std::string> set_menu(const std::vector<TrayMenuItem>& items) override {
    // No item signal here: the menu travels over its own dbusmenu object.
    return menu_.set_items(items);
  }

private:
  // Called once from start, blocking for at most call_timeout_ms.
  std::expected<void, std::string> own_name() {
    GErrorPtr error;
    // Flag 4 asks the bus not to queue the request, so the name is either granted now or refused.
    GVariantPtr reply{g_dbus_connection_call_sync(
        bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", bus_name_.c_str(), 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, out(error))};
    if (!reply) return std::unexpected(error_text(error, "bus name refused"));
    guint32 result = 0;
    g_variant_get(reply.get(), "(u)", &result);
    // Only reply 1, primary owner, is accepted; any other reply means the name is not this
    // connection's.
    if (result != 1) return std::unexpected("bus name " + bus_name_ + " not granted");
    name_owned_ = true;
    return {};
  }

  // Called each time a watcher appears, including a new one after a panel restart; the answer goes
  // to on_registered.
  void register_with_watcher() {
    g_dbus_connection_call(bus_.get(), watcher_name, watcher_path, watcher_name,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, cancellable_.get(),
                           &SniTray::on_registered, this);
  }

  // data is read only after answer_of has ruled out cancellation.
  static void on_registered(GObject* source, GAsyncResult* result, gpointer data) {
    auto reply = answer_of(source, result);
    if (!reply) return;
    auto* self = static_cast<SniTray*>(data);
    // A watcher that refuses the item shows nothing of it.
    self->registered_ = *reply != nullptr;
    // A refusal is reported now; a success waits for the host answer before on_shown_changed hears
    // of it.
    if (self->registered_) {
      self->ask_for_host();
    } else {
      self->changed();
    }
  }

  // Properties.Get answers with a (v) tuple that wraps the watcher's boolean.
  void ask_for_host() {
    g_dbus_connection_call(bus_.get(), watcher_name, watcher_path, properties_interface, "Get",
                           g_variant_new("(ss)", watcher_name, "IsStatusNotifierHostRegistered"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms,
                           cancellable_.get(), &SniTray::on_host_answer, this);
  }

  // An error or a value that is not a boolean counts as no host.
  static void on_host_answer(GObject* source, GAsyncResult* result, gpointer data) {
    auto reply = answer_of(source, result);
    if (!reply) return;
    auto* self = static_cast<SniTray*>(data);
    bool host = false;
    if (*reply) {
      // Child 0 is the v; unwrapping it gives the boolean inside.
      GVariantPtr value{g_variant_get_child_value(reply->get(), 0)};
      GVariantPtr inner{g_variant_get_variant(value.get())};
      host = g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_BOOLEAN) &&
             g_variant_get_boolean(inner.get()) != FALSE;
    }
    // Reported even when nothing changed, so each answer reaches on_shown_changed.
    self->host_registered_ = host;
    self->changed();
  }

  void changed() {
    if (on_shown_changed_) on_shown_changed_();
  }

  // A null destination broadcasts the signal; parameters is null for the signals that carry no
  // arguments.
  void emit(const char* signal, GVariant* parameters) {
    g_dbus_connection_emit_signal(bus_.get(), nullptr, item_path, item_interface, signal,
                                  parameters, nullptr);
  }

  // Every method, ContextMenu, SecondaryActivate and Scroll included, gets an empty reply at once;
  // beyond that only ProvideXdgActivationToken and Activate do anything.
  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* method, GVariant* parameters,
                        GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    // Answered before any handler runs, so the host is not kept waiting on the program's work.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // A host hands over the token of its click right before the call that
    // the click makes. GDBus has checked the arguments against the
    // interface: one string.
    if (g_strcmp0(method, "ProvideXdgActivationToken") == 0) {
      const gchar* token = nullptr;
      // &s borrows the string from parameters, which stays valid only for this call.
      g_variant_get(parameters, "(&s)", &token);
      offer_activation_token(token);
      return;
    }
    // The host shows the exported menu itself; only a primary click acts.
    if (g_strcmp0(method, "Activate") == 0 && self->handlers_.on_activate) {
      self->handlers_.on_activate();
    }
    // Used or not, the token went with this call and no later one.
    drop_activation_token();
  }

  // Each property is built anew from the current state on every read; an unknown name is answered
  // with an UnknownProperty error.
  static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* name, GError** error, gpointer data) {
    const auto* self = static_cast<SniTray*>(data);
    const std::string_view property{name};
    if (property == "Category") return g_variant_new_string("ApplicationStatus");
    if (property == "Id") return g_variant_new_string(self->id_.c_str());
    if (property == "Title") return g_variant_new_string(self->title_.c_str());
    if (property == "Status") return g_variant_new_string(status_of(self->needs_attention_));
    // 0 stands for no window id.
    if (property == "WindowId") return g_variant_new_int32(0);
    // A host that shows the attention icon while the item asks for
    // attention shows the same state image.
    if (property == "IconPixmap" || property == "AttentionIconPixmap") {
      return pixmaps_variant(self->pixmaps_);
    }
    // No overlay is ever drawn.
    if (property == "OverlayIconPixmap") return empty_pixmaps();
    if (property == "IconThemePath" || property == "IconName" || property == "OverlayIconName" ||
        property == "AttentionIconName" || property == "AttentionMovieName") {
      // Empty names leave the host to use the pixmaps.
      return g_variant_new_string("");
    }
    if (property == "ToolTip") {
      // Icon name and pixmaps empty, tooltip_ as the title, empty description.
      return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), self->tooltip_.c_str(), "");
    }
    // FALSE, so a primary click reaches on_method as Activate, and the menu shows only on a
    // context click.
    if (property == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (property == "Menu") return g_variant_new_object_path(menu_path);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return nullptr;
  }

  // GDBus also calls this at once when the watcher already owns its name, so registration starts
  // right after start returns.
  static void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    static_cast<SniTray*>(data)->register_with_watcher();
  }

  // Also called at first when no watcher owns the name, so the owner hears from the start that the
  // item is not shown.
  static void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    self->registered_ = false;
    self->host_registered_ = false;
    self->changed();
  }

  // StatusNotifierHostRegistered, the StatusNotifierHostUnregistered some
  // watchers send, or a change of the watcher's properties: ask again.
  static void on_watcher_signal(GDBusConnection*, const gchar*, const gchar*,
                                const gchar* interface, const gchar* signal, GVariant*,
                                gpointer data) {
    // The subscription matches only the sender and path, so the interface and member are filtered
    // here.
    const std::string_view name{signal};
    const bool host_news =
        g_strcmp0(interface, watcher_name) == 0 &&
        (name == "StatusNotifierHostRegistered" || name == "StatusNotifierHostUnregistered");
    const bool properties =
        g_strcmp0(interface, properties_interface) == 0 && name == "PropertiesChanged";
    if (host_news || properties) static_cast<SniTray*>(data)->ask_for_host();
  }

  GObjectPtr<GDBusConnection> bus_;
  // Passed to every async call so that the destructor can cancel them all at once.
  GObjectPtr<GCancellable> cancellable_;
  std::string id_;
  std::string title_;
  std::string tooltip_;
  std::vector<Pixmap> pixmaps_;
  bool needs_attention_ = false;
  TrayHandlers handlers_;
  std::function<void()> on_shown_changed_;
  DbusmenuMenu menu_;
  // Set in start before own_name, and used again to register with each watcher.
  std::string bus_name_;
  // Zero means not done; the destructor undoes only the ids that are set.
  guint registration_ = 0;
  guint name_watch_ = 0;
  guint watcher_signals_ = 0;
  // Set only when RequestName granted the name, so ReleaseName is sent only then.
  bool name_owned_ = false;
  // Both must be true for shown(); losing the watcher clears both.
  bool registered_ = false;
  bool host_registered_ = false;
};

} // namespace

// Any failed call, a missing bus daemon among them, counts as no watcher.
bool status_notifier_watcher_present(GDBusConnection* bus) {
  GVariantPtr reply{g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", watcher_name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
      call_timeout_ms, nullptr, nullptr)};
  if (!reply) return false;
  gboolean present = FALSE;
  g_variant_get(reply.get(), "(b)", &present);
  return present != FALSE;
}

// On failure the tray is destroyed here, and its destructor undoes whatever start had set up.
std::expected<std::unique_ptr<Tray>, std::string>
create_status_notifier_tray(GDBusConnection* bus, TrayOptions options, TrayHandlers handlers,
                            std::function<void()> on_shown_changed) {
  // Copied before options is moved into the tray, since start needs the menu afterwards.
  const std::vector<TrayMenuItem> menu = options.menu;
  auto tray = std::make_unique<SniTray>(bus, std::move(options), std::move(handlers),
                                        std::move(on_shown_changed));
  if (auto started = tray->start(menu); !started) return std::unexpected(started.error());
  return tray;
}

} // namespace larkspire::platform::linux_backend
