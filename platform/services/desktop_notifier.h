// Desktop notifications through libnotify; without a notification daemon show() fails cleanly.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace qm {

class DesktopNotifier {
 public:
  DesktopNotifier();
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // onOpened runs from poll() when the player clicks the notification.
  bool show(const std::string& title, const std::string& body, std::function<void()> onOpened, std::string* error);
  // Lets the desktop's answers (clicks, closes) through; cheap when nothing is shown.
  void poll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm
