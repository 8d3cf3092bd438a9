// A loopback service (content server, REST peer) run as a child process for one test.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace qm::test {

// Starts argv[0] with the given arguments and waits, bounded, for its "listening on URL" line on
// standard output; the child is ended with SIGTERM when this goes. Its stderr goes to /dev/null, or
// to `stderrPath` when given (a service's request log, for tests that read what it was asked).
class ListeningProcess {
 public:
  explicit ListeningProcess(std::vector<std::string> argv, const std::string& stderrPath = {});
  ~ListeningProcess();
  ListeningProcess(const ListeningProcess&) = delete;
  ListeningProcess& operator=(const ListeningProcess&) = delete;

  bool ok() const { return !base_.empty(); }
  const std::string& base() const { return base_; }  // "http://127.0.0.1:PORT/"
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string base_;
  std::string error_;
};

}  // namespace qm::test
