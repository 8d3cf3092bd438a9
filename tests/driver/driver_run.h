// Runs the script driver as its own process on a script text, for tests that look from outside.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DriverRun {
  int exitCode = -1;
  int signal = 0;  // the signal that ended it, if one did
  std::vector<std::string> lines;
  std::string err;
};

// Runs the driver on a script text with extra command-line options.
// `prefix` runs in the shell before the driver (a ulimit, say).
DriverRun runDriver(const std::string& script, const std::string& options = "", const std::string& prefix = "") {
  auto dir = fs::temp_directory_path() / ("qm-driver-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  static int n = 0;
  auto scriptPath = dir / ("s" + std::to_string(++n) + ".qms");
  auto errPath = dir / ("e" + std::to_string(n) + ".txt");
  std::ofstream(scriptPath) << script;
  std::string cmd = prefix + std::string(QM_BIN) + " --headless --assets " + QM_ASSETS + " " + options + " --script " +
                    scriptPath.string() + " 2>" + errPath.string();
  DriverRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  char buf[65536];
  while (p && std::fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    r.lines.push_back(line);
  }
  int status = p ? ::pclose(p) : -1;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  std::ifstream e(errPath);
  std::stringstream ss;
  ss << e.rdbuf();
  r.err = ss.str();
  std::error_code ec;
  fs::remove(scriptPath, ec);
  fs::remove(errPath, ec);
  fs::remove(dir, ec);  // only once empty: runs of the same process may share it
  return r;
}

}  // namespace
