// libnotify behind a small interface; GLib's main context is iterated from the frame loop only. The
// module loaded with the first notification.
#include <libnotify/notify.h>

#include <algorithm>
#include <vector>

#include "platform/services/desktop_notify.h"

namespace qm {

namespace {

// Shows desktop notifications through libnotify and routes clicks and closes back to the caller.
// show() starts the library on first use and keeps a Shown per visible notification; libnotify
// holds that Shown's raw address, so it lives behind a unique_ptr and stays put when the vector
// grows. poll() runs GLib's pending events, which call opened and closed, then drops closed
// entries. Signal handlers must be disconnected before a Shown is freed.
struct Impl {
  struct Shown {
    NotifyNotification* notification;
    std::function<void()> onOpened;
    bool closed = false;
  };
  bool initialised = false;
  std::vector<std::unique_ptr<Shown>> shown;

  static void opened(NotifyNotification*, char*, gpointer data) {
    auto* s = static_cast<Shown*>(data);
    if (s->onOpened) s->onOpened();
  }
  static void closed(NotifyNotification*, gpointer data) { static_cast<Shown*>(data)->closed = true; }
};

class LibnotifyNotifications final : public DesktopNotifications {
 public:
  LibnotifyNotifications() : impl_(std::make_unique<Impl>()) {}
  ~LibnotifyNotifications() override;
  bool show(const std::string& title, const std::string& body, std::function<void()> onOpened,
            std::string* error) override;
  void poll() override;

 private:
  std::unique_ptr<Impl> impl_;
};

LibnotifyNotifications::~LibnotifyNotifications() {
  for (auto& s : impl_->shown) {
    g_signal_handlers_disconnect_by_data(s->notification, s.get());
    g_object_unref(s->notification);
  }
  // This comes after the notifications are released, and is skipped if no show() ever started the
  // library.
  if (impl_->initialised) notify_uninit();
}

bool LibnotifyNotifications::show(const std::string& title, const std::string& body, std::function<void()> onOpened,
                           std::string* error) {
  if (!impl_->initialised) {
    // On failure initialised stays false, so the next show() tries again.
    if (!notify_init("Quillmoor")) {
      if (error) *error = "libnotify could not start";
      return false;
    }
    impl_->initialised = true;
  }
  NotifyNotification* n = notify_notification_new(title.c_str(), body.c_str(), nullptr);
  auto shown = std::make_unique<Impl::Shown>(Impl::Shown{n, std::move(onOpened)});
  // "default" is the action that desktops trigger for a click on the notification itself. The null
  // free function leaves the Shown owned by this class.
  notify_notification_add_action(n, "default", "Open", Impl::opened, shown.get(), nullptr);
  g_signal_connect(n, "closed", G_CALLBACK(Impl::closed), shown.get());
  GError* err = nullptr;
  if (!notify_notification_show(n, &err)) {
    if (error) *error = err ? err->message : "the notification was not shown";
    if (err) g_error_free(err);
    // The local Shown dies on return, so its handler goes first.
    g_signal_handlers_disconnect_by_data(n, shown.get());
    g_object_unref(n);
    return false;
  }
  impl_->shown.push_back(std::move(shown));
  return true;
}

void LibnotifyNotifications::poll() {
  if (impl_->shown.empty()) return;
  // FALSE keeps the call from blocking: the loop ends once no event is ready.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  // closed() only sets a flag, because freeing the Shown inside its own signal would pull it from
  // under GLib.
  std::erase_if(impl_->shown, [](const std::unique_ptr<Impl::Shown>& s) {
    if (!s->closed) return false;
    g_signal_handlers_disconnect_by_data(s->notification, s.get());
    g_object_unref(s->notification);
    return true;
  });
}

}  // namespace
}  // namespace qm

extern "C" __attribute__((visibility("default"))) const qm::DesktopNotifyModule* qm_desktop_notify_module() {
  static const qm::DesktopNotifyModule module = [] {
    qm::DesktopNotifyModule m;
    m.make = []() -> std::unique_ptr<qm::DesktopNotifications> { return std::make_unique<qm::LibnotifyNotifications>(); };
    return m;
  }();
  return &module;
}
