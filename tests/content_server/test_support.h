// Test support: temporary folders, a sample content tree, child processes, and small HTTP clients.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace qm::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

// A small content tree with the real file names: a few levels of each kind, three daily sets,
// authors, codes and one pack; every file has its own bytes.
struct SampleTree {
  SampleTree();
  std::string root() const { return dir.path(); }
  std::string bytesOf(const std::string& name) const;

  TempDir dir;
  std::map<std::string, std::vector<std::string>> lists;  // "adventure", "hardcore", "lootbox", "season2", "season3"
  std::vector<std::vector<std::string>> dailySets;
  Json authors;
  Json codes;
  Json packs;
};

// A child process with stdout on a pipe and stderr in a file.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::string& stderrPath);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The first stdout line that starts with prefix; empty when the process ends or the wait runs out.
  std::string waitForLine(const std::string& prefix, std::chrono::milliseconds timeout);
  // Exit code, or -1 when the process is still running after the timeout (or died of a signal).
  int waitForExit(std::chrono::milliseconds timeout);
  std::string stderrText() const;
  // SIGTERM, a bounded wait, then SIGKILL; the exit code, or -1.
  int stop();

 private:
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  std::string buffered_;
  std::string stderrPath_;
  std::optional<int> exitCode_;
};

// A content server or REST peer started on port 0; port -1 and the reason in error when it failed.
struct RunningServer {
  std::unique_ptr<ChildProcess> process;
  int port = -1;
  std::string address;  // "http://127.0.0.1:PORT/"
  std::string error;
};
RunningServer startContentServer(const std::string& root, const std::vector<std::string>& extraArgs,
                                 const std::string& stderrPath);
RunningServer startRestPeer(const std::vector<std::string>& extraArgs, const std::string& stderrPath);

struct HttpAnswer {
  bool ok = false;  // a complete answer arrived (any status)
  int status = 0;
  std::string body;
  std::string contentType;
  std::map<std::string, std::string> headers;
};
// Plain GET of a full "http://host:port/path" URL through cpp-httplib's client.
HttpAnswer httpGet(const std::string& url);
HttpAnswer httpRequest(const std::string& method, const std::string& url, const std::string& body = {},
                       const std::map<std::string, std::string>& headers = {});

// A raw HTTP/1.1 exchange: the request target is sent exactly as given, and everything the server sends
// until it closes comes back.
struct RawAnswer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;                            // bytes after the header block, as sent
};
RawAnswer rawGet(int port, const std::string& target);
// Decodes a chunked body; *complete tells whether the closing zero-length chunk arrived.
std::string dechunk(const std::string& body, bool* complete);

std::string percentEncode(const std::string& text);
// A loopback port that was free a moment ago; with fourDigits, one between 1024 and 9999.
int freeLoopbackPort(bool fourDigits = false);
// Waits, bounded, until something accepts connections on the loopback port.
bool waitForPort(int port, std::chrono::milliseconds timeout);

std::int64_t utcDayNumber();

}  // namespace qm::test
