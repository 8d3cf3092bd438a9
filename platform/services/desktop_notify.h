// Where DesktopNotifier meets libnotify, built into a module of its own (platform/module_loader.h)
// loaded with the first notification shown.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/module_loader.h"

namespace qm {

// As DesktopNotifier's members of the same name.
class DesktopNotifications {
 public:
  virtual ~DesktopNotifications() = default;
  virtual bool show(const std::string& title, const std::string& body, std::function<void()> onOpened,
                    std::string* error) = 0;
  virtual void poll() = 0;
};

struct DesktopNotifyModule {
  static constexpr int kAbi = 1;  // raised whenever the shapes above or below change
  static constexpr const char* kSymbol = "qm_desktop_notify_module";
  static constexpr const char* kFile = "libqm_desktop_notify.so";
  static constexpr const char* kWhat = "notifications";
  static constexpr const char* kWithout = "none is shown on the desktop";
  ModuleStamp stamp = stampOf<DesktopNotifyModule>();
  std::unique_ptr<DesktopNotifications> (*make)() = nullptr;
  bool complete() const { return make; }
};

}  // namespace qm

extern "C" const qm::DesktopNotifyModule* qm_desktop_notify_module();
