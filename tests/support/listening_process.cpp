/*
 * Runs a program as a child with its standard output on a pipe, and turns the first line it prints
 * into the address tests connect to. The constructor forks, reads that line and fills either base_
 * or error_; the destructor ends the child and reaps it.
 */
#include "tests/support/listening_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace qm::test {

ListeningProcess::ListeningProcess(std::vector<std::string> argv, const std::string& stderrPath) {
  int out[2];
  if (argv.empty() || ::pipe(out) != 0) {
    error_ = "cannot start a child process";
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    int err = stderrPath.empty() ? ::open("/dev/null", O_WRONLY)
                                 : ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    if (err >= 0) ::dup2(err, STDERR_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // Bounded wait for the one line; nothing else here waits on the wall clock.
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c;
    // Reads single bytes up to the first newline. A child that exits early, as when execv fails,
    // closes the pipe, so read returns 0 and the wait ends at once.
    if (::read(out[0], &c, 1) != 1) break;
    if (c != '\n') {
      line += c;
      continue;
    }
    const std::string prefix = "listening on ";
    auto at = line.find(prefix);
    if (at != std::string::npos) base_ = line.substr(at + prefix.size());
    break;
  }
  ::close(out[0]);
  if (base_.empty()) error_ = argv[0] + " did not come up (" + line + ")";
}

ListeningProcess::~ListeningProcess() {
  // After a failed fork pid_ is -1, and kill(-1) would signal every process it may.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

}  // namespace qm::test
