#include "platform/module_loader.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/log.h"

namespace qm {

std::string moduleFileBesideExecutable(const char* fileName) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without the game's own folder no place is known to be ours (the current folder may be anyone's).
  if (ec || !exe.is_absolute()) return {};
  return (exe.parent_path() / fileName).string();
}

const void* openModuleFile(const std::string& path, const char* symbol, const ModuleStamp& expected,
                           std::string* error) {
  auto fail = [error](std::string why) -> const void* {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (path.empty()) return fail("the game's own folder cannot be found");
  // A bare name would send dlopen down the library search path, a relative one into the current folder.
  if (path.front() != '/') return fail("not an absolute path");
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    return fail(why ? why : "cannot be opened");
  }
  auto entry = reinterpret_cast<const ModuleStamp* (*)()>(::dlsym(handle, symbol));
  const ModuleStamp* stamp = entry ? entry() : nullptr;
  if (!stamp || !(*stamp == expected)) {
    ::dlclose(handle);
    return fail(entry ? "a module of another build" : "not the module looked for");
  }
  return stamp;  // kept open: its code backs everything made from it
}

void logModuleMissing(const char* what, const std::string& path, const std::string& why, const char* without) {
  logLine(std::string(what) + ": cannot load " + path + " (" + why + "); " + without);
}

}  // namespace qm
