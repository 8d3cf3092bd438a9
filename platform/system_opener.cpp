#include "platform/system_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

extern char** environ;

namespace qm {

void openWithSystem(Engine& engine, const std::string& url) {
  // Bounded: a script that presses the button forever keeps only the latest addresses.
  if (engine.openedUrls.size() >= 64) engine.openedUrls.erase(engine.openedUrls.begin());
  engine.openedUrls.push_back(url);
  if (engine.openUrl) engine.openUrl(url);
}

bool openWithXdgOpen(const std::string& url) {
  if (url.empty() || url[0] == '-') {
    logLine("system opener: refused an address that is empty or starts with \"-\"");
    return false;
  }
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) {
      logLine("system opener: refused an address with a control character");
      return false;
    }
  std::string program = "xdg-open";
  std::string arg = url;
  std::vector<char*> argv = {program.data(), arg.data(), nullptr};
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    logLine("system opener: xdg-open could not be started (error " + std::to_string(rc) + ")");
    return false;
  }
  // The opener returns quickly; waiting on a thread of its own keeps the frame loop free and leaves no zombie.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace qm
