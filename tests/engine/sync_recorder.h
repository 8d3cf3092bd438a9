// Test support: this test program's own fsync and rename, which pass every call on to the kernel and,
// while a recorder lives, note each one in order and can make the sync of a folder fail.
#pragma once
#include <string>
#include <vector>

namespace qm::testing {

struct SyncEvent {
  enum Kind { FileSync, FolderSync, Rename } kind;
  std::string name;  // the folder synced, or the new name of a rename (last path parts only)
  bool operator==(const SyncEvent&) const = default;
};

class SyncRecorder {
 public:
  SyncRecorder();
  ~SyncRecorder();
  std::vector<SyncEvent> events() const;
  // Every later sync of a folder fails with this error, as a failing disk would make it.
  void failFolderSyncs(int error);
};

}  // namespace qm::testing
