// Defined in the test program, these take the place of the C library's fsync and rename for every
// caller in it; the kernel still does the work, through syscall().
#include "tests/engine/sync_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>

namespace qm::testing {
namespace {

// Takes the place of fsync and rename for the whole test program: each call is logged while a
// SyncRecorder lives, then handed to the kernel. The recorder object holds no data of its own. The
// log, the recording flag and the injected error are globals under this mutex, so a second
// recorder would empty the first one's log, and destroying either one ends the recording for both.
std::mutex mutex;
bool recording = false;
int folderSyncError = 0;
std::vector<SyncEvent> recorded;

std::string lastPart(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string pathOfFd(int fd) {
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink writes no terminating zero, so the returned length bounds the string; a failure gives
  // an empty name.
  ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

}  // namespace

SyncRecorder::SyncRecorder() {
  std::lock_guard lock(mutex);
  recorded.clear();
  folderSyncError = 0;
  recording = true;
}

SyncRecorder::~SyncRecorder() {
  std::lock_guard lock(mutex);
  recording = false;
  folderSyncError = 0;
}

std::vector<SyncEvent> SyncRecorder::events() const {
  std::lock_guard lock(mutex);
  return recorded;
}

void SyncRecorder::failFolderSyncs(int error) {
  std::lock_guard lock(mutex);
  folderSyncError = error;
}

}  // namespace qm::testing

using qm::testing::SyncEvent;

extern "C" int fsync(int fd) {
  {
    std::lock_guard lock(qm::testing::mutex);
    if (qm::testing::recording) {
      struct stat st {};
      const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
      // Logged before the injected error is applied, so a folder sync made to fail is still
      // listed.
      qm::testing::recorded.push_back(
          {folder ? SyncEvent::FolderSync : SyncEvent::FileSync, qm::testing::lastPart(qm::testing::pathOfFd(fd))});
      if (folder && qm::testing::folderSyncError) {
        errno = qm::testing::folderSyncError;
        return -1;
      }
    }
  }
  // The raw system call keeps this from calling itself, and it runs after the lock is let go.
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int rename(const char* from, const char* to) {
  {
    std::lock_guard lock(qm::testing::mutex);
    if (qm::testing::recording) qm::testing::recorded.push_back({SyncEvent::Rename, qm::testing::lastPart(to)});
  }
  return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}
