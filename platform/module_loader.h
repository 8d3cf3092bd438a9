// Code built into modules of its own beside the executable and loaded the first time it is needed:
// the libraries behind video decoding, web requests, sound and desktop notifications bring most of
// the process's shared libraries, and linking them at every launch cost more than the rest of the
// start-up before the first frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qm {

// What every module's entry returns first, so a module of another build (other shapes) is refused.
struct ModuleStamp {
  uint32_t magic = 0;
  int abi = 0;  // the kind's own number, raised whenever its shapes change
  size_t moduleSize = 0;
  size_t stringSize = sizeof(std::string);
  size_t vectorSize = sizeof(std::vector<uint8_t>);
  size_t functionSize = sizeof(std::function<void()>);
  bool operator==(const ModuleStamp&) const = default;
};
inline constexpr uint32_t kModuleMagic = 0x514d4d44;  // "QMMD"

// A module kind M is a struct whose first member is `ModuleStamp stamp = stampOf<M>()`, with
// static members kSymbol (its one exported function), kFile (its file name), kWhat (the log's
// subject) and kWithout (what the game does without it), and a `bool complete() const`.
template <class M>
constexpr ModuleStamp stampOf() {
  ModuleStamp s;
  s.magic = kModuleMagic;
  s.abi = M::kAbi;
  s.moduleSize = sizeof(M);
  return s;
}

// The file beside the running executable, found through /proc: no search path that someone else
// could put a file on. Empty when /proc cannot say where the executable is.
std::string moduleFileBesideExecutable(const char* fileName);

// Opens the module at path (absolute) and returns what its entry `symbol` returns, or null with the
// reason: missing, not a module, or built with another stamp. A module that loads stays loaded.
const void* openModuleFile(const std::string& path, const char* symbol, const ModuleStamp& expected,
                           std::string* error);

template <class M>
const M* openModule(const std::string& path, std::string* error) {
  auto* m = static_cast<const M*>(openModuleFile(path, M::kSymbol, stampOf<M>(), error));
  if (m && !m->complete()) {
    if (error) *error = "an incomplete module";
    return nullptr;
  }
  return m;
}

void logModuleMissing(const char* what, const std::string& path, const std::string& why, const char* without);

// The process's one copy of module kind M: loaded on the first call from any thread (later callers
// wait for it), then kept. When it cannot be loaded one log line says so and every call returns
// null, with the reason in *why. `linked` is the entry of a build that links the code in (the fuzz
// builds), or null.
template <class M>
const M* sharedModule(const M* (*linked)() = nullptr, std::string* why = nullptr) {
  struct Loaded {
    const M* module = nullptr;
    std::string why;
  };
  static const Loaded loaded = [linked] {
    Loaded l;
    if (linked) {
      l.module = linked();
      return l;
    }
    const std::string path = moduleFileBesideExecutable(M::kFile);
    l.module = openModule<M>(path, &l.why);
    if (!l.module) logModuleMissing(M::kWhat, path.empty() ? M::kFile : path, l.why, M::kWithout);
    return l;
  }();
  if (!loaded.module && why) *why = loaded.why;
  return loaded.module;
}

}  // namespace qm
