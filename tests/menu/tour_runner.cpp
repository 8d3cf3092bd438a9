// The tour player: a child process on two pipes, one line sent and its answers read as they come.
#include "tests/menu/tour_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qm::test {

namespace {

// Plays a tour script against a live child process and keeps what was sent and what came back.
// playTour starts one Child, rewrites each tagged press, move or release with coordinates asked
// from the running program, and forwards other lines with the screenshot folder filled in. Answers
// are read only while a placement is being looked up and in the final drain, so earlier ones wait
// in the pipe until then. The end has a fixed order: send quit, close the input, read to the end,
// wait, then read the error file.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::string& errPath) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      // Standard error goes to a file so it cannot mix with the answers read line by line from
      // standard output.
      int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) ::dup2(err, 2);
      ::close(in[0]);
      ::close(in[1]);
      ::close(out[0]);
      ::close(out[1]);
      // The pointers borrow the strings in argv, which stay alive until execv, and the list must
      // end with a null. If execv fails, the child leaves with 127, which becomes the exit code.
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // With the parent's copy of the child's write end closed, readLine sees the end of output once
    // the child is gone.
    toChild_ = ::fdopen(in[1], "w");
    fromChild_ = ::fdopen(out[0], "r");
  }
  ~Child() {
    closeInput();
    if (fromChild_) std::fclose(fromChild_);
    if (pid_ > 0) wait();
  }
  void send(const std::string& line) {
    if (!toChild_) return;
    std::fputs((line + "\n").c_str(), toChild_);
    std::fflush(toChild_);
  }
  // One line of output; false at the end.
  bool readLine(std::string& line) {
    line.clear();
    char buf[8192];
    // A line longer than the buffer arrives in pieces, joined until the newline. A last line
    // without a newline is still returned.
    while (std::fgets(buf, sizeof buf, fromChild_)) {
      line += buf;
      if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        return true;
      }
    }
    return !line.empty();
  }
  void closeInput() {
    if (toChild_) std::fclose(toChild_);
    toChild_ = nullptr;
  }
  int wait() {
    int status = 0;
    // Forgetting the pid once it is reaped keeps the destructor from waiting a second time. A
    // child ended by a signal gives -1.
    if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* toChild_ = nullptr;
  FILE* fromChild_ = nullptr;
};

// Rounds to one decimal place, so 540.26 becomes "540.3" and 540 stays "540".
std::string number(float v) {
  std::ostringstream s;
  s << std::round(v * 10) / 10;
  return s.str();
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

}  // namespace

// The search includes `from` itself, so a caller passing on the last result may match that same
// answer again.
size_t findAnswer(const std::vector<Json>& answers, size_t from, const std::function<bool(const Json&)>& pred) {
  for (size_t i = from; i < answers.size(); ++i)
    if (pred(answers[i])) return i;
  return answers.size();
}

TourRun playTour(const std::string& bin, const std::string& tourPath, const std::vector<std::string>& options,
                 const std::string& shotsDir) {
  std::ifstream in(tourPath);
  if (!in) throw std::runtime_error("cannot read " + tourPath);
  std::string errPath = shotsDir + "/driver-stderr.txt";
  std::vector<std::string> argv{bin, "--headless", "--script", "-"};
  argv.insert(argv.end(), options.begin(), options.end());
  Child child(argv, errPath);
  TourRun run;

  // Reads answers until one satisfies pred (returned) or an error arrives (null).
  auto awaitAnswer = [&](const std::function<bool(const Json&)>& pred, bool stopOnError = true) -> Json {
    std::string line;
    while (child.readLine(line)) {
      Json j = Json::parse(line, nullptr, false);
      if (j.is_discarded()) continue;
      // The matched answer goes to the caller and not into run.answers, so the lookups for placing
      // a piece stay out of the tour's own answers.
      if (pred(j)) return j;
      run.answers.push_back(j);
      if (stopOnError && j.contains("error")) return Json();
    }
    return Json();
  };

  float holeX = 0, holeY = 0;
  bool haveHole = false;
  for (std::string line; std::getline(in, line);) {
    // The line is kept as written, so resolvedLines still holds the @SHOTS@ marker rather than
    // this run's folder.
    const std::string raw = line;
    for (size_t at; (at = line.find("@SHOTS@")) != std::string::npos;) line.replace(at, 7, shotsDir);
    size_t hash = line.find('#');
    std::string command = hash == std::string::npos ? line : line.substr(0, hash);
    std::string tag = hash == std::string::npos ? "" : line.substr(hash + 1);
    std::vector<std::string> cw = words(command), tw = words(tag);
    std::string keep;
    for (const auto& w : tw) keep += (keep.empty() ? "  # " : " ") + w;

    if (!cw.empty() && cw[0] == "press" && tw.size() == 2 && tw[0] == "piece") {
      child.send("get Mask");
      Json piece = awaitAnswer([](const Json& j) { return j.value("name", "") == "Mask"; });
      child.send("inspect " + tw[1]);
      Json ctl = awaitAnswer([&](const Json& j) { return j.value("class", "") == tw[1]; });
      if (piece.is_object() && ctl.is_object() && ctl.contains("truePosition")) {
        holeX = ctl["truePosition"][0].get<float>();
        holeY = ctl["truePosition"][1].get<float>();
        haveHole = true;
        ++run.placements;
        std::string press = "press " + number(piece["x"].get<float>()) + " " + number(piece["y"].get<float>());
        child.send(press);
        run.resolvedLines.push_back(press + keep);
        continue;
      }
      // After a failed lookup, the tagged moves that follow are sent as written instead of aiming
      // at the previous piece's place.
      haveHole = false;
    } else if (!cw.empty() && (cw[0] == "move" || cw[0] == "release") && tw.size() == 1 && tw[0] == "hole" && haveHole) {
      std::string c = cw[0] + " " + number(holeX) + " " + number(holeY);
      child.send(c);
      run.resolvedLines.push_back(c + keep);
      continue;
    }
    child.send(line);
    run.resolvedLines.push_back(raw);
  }
  child.send("quit");
  child.closeInput();
  // The predicate never holds and errors do not stop it, so everything left is recorded. Reading
  // before waiting matters, as a child blocked on a full pipe would never exit.
  awaitAnswer([](const Json&) { return false; }, false);
  run.exitCode = child.wait();
  std::ifstream err(errPath);
  std::stringstream ss;
  ss << err.rdbuf();
  run.errorText = ss.str();
  return run;
}

}  // namespace qm::test
