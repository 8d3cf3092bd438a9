// DesktopNotifier: the libnotify module, loaded with the first notification shown.
#include "platform/services/desktop_notifier.h"

#include "platform/services/desktop_notify.h"

// Defined when the libnotify code is linked into the program itself; the game loads it.
extern "C" __attribute__((weak)) const qm::DesktopNotifyModule* qm_desktop_notify_module();

namespace qm {

struct DesktopNotifier::Impl {
  std::unique_ptr<DesktopNotifications> notifications;
  bool unavailable = false;
  std::string why;
};

DesktopNotifier::DesktopNotifier() : impl_(std::make_unique<Impl>()) {}
DesktopNotifier::~DesktopNotifier() = default;

bool DesktopNotifier::show(const std::string& title, const std::string& body, std::function<void()> onOpened,
                           std::string* error) {
  if (!impl_->notifications && !impl_->unavailable) {
    if (const DesktopNotifyModule* m = sharedModule<DesktopNotifyModule>(qm_desktop_notify_module, &impl_->why))
      impl_->notifications = m->make();
    impl_->unavailable = !impl_->notifications;
  }
  if (!impl_->notifications) {
    if (error) *error = "no notification module (" + impl_->why + ")";
    return false;
  }
  return impl_->notifications->show(title, body, std::move(onOpened), error);
}

void DesktopNotifier::poll() {
  if (impl_->notifications) impl_->notifications->poll();
}

}  // namespace qm
