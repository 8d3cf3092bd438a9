// Test support: temporary folders, the sample tree, child processes and HTTP helpers.
#include "tests/content_server/test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

// Builds sample content on disk, runs server programs against it as child processes, and talks to
// them over loopback HTTP. A SampleTree writes its files into its own TempDir, and bytesOf
// recomputes the content of a picture or video from its name, so tests need no stored copies. The
// start functions spawn a ChildProcess, wait for its "listening on" line and take the port from
// there. Requests then go through httplib, or through a plain socket when the exact bytes matter.
// Waits for a child's output, its exit or a port have a deadline, and a ChildProcess stops its
// child when destroyed.
extern char** environ;

namespace qm::test {
namespace fs = std::filesystem;

// mkdtemp replaces the X's inside the buffer it is given, so the pattern has to be a writable
// string. If it fails, path_ stays empty, and that is the sign the destructor checks.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "content-server-test-XXXXXX").string();
  if (char* made = mkdtemp(pattern.data())) path_ = made;
  // nginx's worker runs as "nobody" when the tests run as root; it must read below here.
  if (!path_.empty()) fs::permissions(path_, fs::perms(0755));
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

// Creates missing parent folders, so callers can write a tree in any order. Binary mode and
// truncation leave exactly the given bytes in the file.
void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened gives an empty string, not an error. Failure messages can therefore
// include a log that was never written.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

SampleTree::SampleTree() {
  // The keys of lists become file names below lists/, so "season2" ends up as lists/season2.json.
  lists["adventure"] = {"051_adventureLevel.jpg", "051_adventureLevel_thumb.jpg", "052_adventureLevel.jpg",
                        "052_adventureLevel_thumb.jpg"};
  lists["hardcore"] = {"006_hardcoreLevel.jpg", "006_hardcoreLevel_thumb.jpg"};
  lists["lootbox"] = {"001_lootbox.jpg", "001_lootbox_thumb.jpg", "002_lootbox.jpg", "002_lootbox_thumb.jpg"};
  lists["season2"] = {"q7xas2l1p1.jpg", "q7xas2l1p1_thumb.jpg", "q7xas2l2p3.jpg", "q7xas2l2p3_thumb.jpg"};
  lists["season3"] = {"m2kds3l1p1.jpg", "m2kds3l1p1_thumb.jpg"};
  dailySets = {{"daily_set0_a.jpg", "daily_set0_b.jpg"},
               {"daily_set1_a.jpg"},
               {"daily_set2_a.jpg", "daily_set2_b.jpg", "daily_set2_c.jpg"}};
  authors = Json::parse(R"([{"id":"a01","nickname":"ann","name":"Ann Example","url":"https://example.org/ann"},
                            {"id":"b02","nickname":"bo","name":"Bo Example","url":""}])");
  // The second code contains a space, plus, slash, question mark, hash, percent sign and a
  // non-ASCII letter, so it must be percent-encoded to travel in a URL path.
  codes = Json::parse(R"({"COINS@100":[{"id":"1","publicId":"COINS@","privateId":"givecoins"}],
                          "GIFT@ 1+1/2?#%é":[{"id":"2","publicId":"GIFT@","privateId":"givestars"}]})");
  packs = Json::parse(R"([{"packPurchaseId":"com.example.pack1","packTitle":"Pack one",
                           "imagesIds":["a01|pack1_pic1.jpg","b02|https://cdn.example.org/abcdefghijklmnopq/x.jpg"],
                           "posterId":"pack1_poster.jpg","promoVideoUrl":"pack1_video.mp4","promoVideoMinUrl":"",
                           "isFree":true}])");

  const std::string root = dir.path();
  // The lambda is called on the spot, so names is the finished vector. It joins the level lists,
  // the daily sets and the three pack files; a file missing here would be listed by the tree but
  // not exist on disk.
  auto names = [this] {
    std::vector<std::string> all;
    for (const auto& [key, list] : lists) all.insert(all.end(), list.begin(), list.end());
    for (const auto& set : dailySets) all.insert(all.end(), set.begin(), set.end());
    all.push_back("pack1_pic1.jpg");
    all.push_back("pack1_video.mp4");
    all.push_back("pack1_poster.jpg");
    return all;
  }();
  for (const auto& name : names) writeFile(root + "/files/" + name, bytesOf(name));
  for (const auto& [key, list] : lists) writeFile(root + "/lists/" + key + ".json", Json(list).dump());
  writeFile(root + "/daily.json", Json(dailySets).dump());
  writeFile(root + "/AuthorsInfo.json", authors.dump(2));
  writeFile(root + "/codes.json", codes.dump(2));
  writeFile(root + "/packs.json", packs.dump(2));
  // This file lies beside files/, not in it, so tests can ask for it and expect a refusal.
  writeFile(root + "/secret.txt", "outside files/: never served\n");
}

// The result depends on the name alone: a readable header with the name, then pseudo-random filler
// up to 3000 bytes. Repeated calls agree, so a test can compare a download with a fresh call.
std::string SampleTree::bytesOf(const std::string& name) const {
  // Binary, a few KB, different per name: a cut body or a wrong file shows.
  std::string bytes = "\xFF\xD8\xFF\xE0 fake picture " + name + "\n";
  std::uint32_t x = 2166136261u;
  // The name is hashed into the filler's starting value by xor and multiply. The cast keeps bytes
  // above 0x7F from being sign-extended, and unsigned overflow simply wraps.
  for (char c : name) x = (x ^ static_cast<unsigned char>(c)) * 16777619u;
  while (bytes.size() < 3000) {
    x = x * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    bytes += static_cast<char>(x >> 24);
  }
  return bytes;
}

// Starts argv[0] with stdout on a pipe, stderr in a file and stdin empty. The constructor does not
// throw when the pipe or the spawn fails: pid_ stays -1, which started() reports.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& stderrPath)
    : stderrPath_(stderrPath) {
  int pipeFds[2];
  // O_CLOEXEC keeps both original pipe ends out of the new program. The copy that dup2 makes on
  // stdout does not inherit the flag and stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  // The argument array wants non-const pointers but the strings are not modified. They belong to
  // argv, which outlives the call.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so argv[0] must be a path to the program.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end. While it is open, read would never report end of file,
  // and waitForLine would sit out its full timeout after the child had died.
  close(pipeFds[1]);
  stdoutFd_ = pipeFds[0];
}

ChildProcess::~ChildProcess() {
  stop();
  if (stdoutFd_ >= 0) close(stdoutFd_);
}

// Lines that do not match are thrown away, while text after the matching line stays in buffered_
// for the next call. A last line without a newline is not returned.
std::string ChildProcess::waitForLine(const std::string& prefix, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    std::size_t newline;
    // Lines already buffered are searched before the deadline is checked, because one read may
    // have brought several.
    while ((newline = buffered_.find('\n')) != std::string::npos) {
      std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      if (line.rfind(prefix, 0) == 0) return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || stdoutFd_ < 0) return {};
    pollfd fd{stdoutFd_, POLLIN, 0};
    // poll gets only the time that is left, so a child that keeps printing other lines cannot
    // stretch the wait.
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return {};
    char chunk[4096];
    ssize_t n = read(stdoutFd_, chunk, sizeof chunk);
    if (n <= 0) return {};
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
}

int ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
  // A child can be reaped by waitpid only once, so its result is kept and later calls answer from
  // it.
  if (exitCode_) return *exitCode_;
  if (pid_ <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Death by a signal stores -1, whereas a timeout returns -1 and leaves exitCode_ empty.
      // stop() relies on that difference to know whether the child still runs.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return *exitCode_;
    }
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // bounded wait for a child to end
  }
}

std::string ChildProcess::stderrText() const { return readFile(stderrPath_); }

// May be called again, as the destructor does after an explicit stop: once an exit code is known,
// no further signal is sent, so a reused pid cannot be hit.
int ChildProcess::stop() {
  if (pid_ <= 0 || exitCode_) return exitCode_.value_or(-1);
  kill(pid_, SIGTERM);
  int code = waitForExit(std::chrono::seconds(10));
  if (!exitCode_) {
    kill(pid_, SIGKILL);
    int status = 0;
    // SIGKILL cannot be caught, so this wait needs no timeout. It also reaps the child, which
    // would otherwise remain a zombie.
    waitpid(pid_, &status, 0);
    exitCode_ = -1;
  }
  return code;
}

namespace {

// Shared by both start functions. The child chooses its port and prints it, so there is no gap in
// which another process could take a port picked beforehand.
RunningServer startListening(std::vector<std::string> argv, const std::string& stderrPath) {
  RunningServer server;
  server.process = std::make_unique<ChildProcess>(argv, stderrPath);
  if (!server.process->started()) {
    server.error = "cannot start " + argv[0];
    return server;
  }
  const std::string prefix = "listening on http://127.0.0.1:";
  std::string line = server.process->waitForLine(prefix, std::chrono::seconds(10));
  if (line.empty()) {
    server.error = "no \"" + prefix + "\" line; stderr: " + server.process->stderrText();
    return server;
  }
  server.port = std::atoi(line.c_str() + prefix.size());
  server.address = "http://127.0.0.1:" + std::to_string(server.port) + "/";
  // Comparing the whole line catches extra text or a missing slash after the port, which atoi
  // would pass over.
  if (line != "listening on " + server.address) server.error = "unexpected line: " + line;
  return server;
}

}  // namespace

RunningServer startContentServer(const std::string& root, const std::vector<std::string>& extraArgs,
                                 const std::string& stderrPath) {
  std::vector<std::string> argv = {QM_CONTENT_SERVER_EXE, "--root", root, "--port", "0"};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  return startListening(argv, stderrPath);
}

RunningServer startRestPeer(const std::vector<std::string>& extraArgs, const std::string& stderrPath) {
  std::vector<std::string> argv = {QM_REST_PEER_EXE, "--port", "0"};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  return startListening(argv, stderrPath);
}

// Splits the URL for httplib, which wants the origin and the path separately. A transport failure
// returns the default answer, with ok false and status 0, while an HTTP error such as 404 still
// counts as an answer.
HttpAnswer httpRequest(const std::string& method, const std::string& url, const std::string& body,
                       const std::map<std::string, std::string>& headers) {
  HttpAnswer answer;
  auto schemeEnd = url.find("://");
  auto pathStart = url.find('/', schemeEnd + 3);
  httplib::Client client(url.substr(0, pathStart));
  client.set_connection_timeout(std::chrono::seconds(5));
  client.set_read_timeout(std::chrono::seconds(5));
  std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
  httplib::Headers sent(headers.begin(), headers.end());
  httplib::Result result = method == "GET"      ? client.Get(path, sent)
                           : method == "POST"   ? client.Post(path, sent, body, "application/json")
                           : method == "DELETE" ? client.Delete(path, sent)
                                                : httplib::Result(nullptr, httplib::Error::Unknown);
  if (!result) return answer;
  answer.ok = true;
  answer.status = result->status;
  answer.body = result->body;
  answer.contentType = result->get_header_value("Content-Type");
  // When a header name occurs more than once, the last value read stays in the map.
  for (const auto& [name, value] : result->headers) answer.headers[name] = value;
  return answer;
}

HttpAnswer httpGet(const std::string& url) { return httpRequest("GET", url); }

// Writes the request by hand, so no client library can normalise or escape the target on its way.
// A failed connection or a missing end of headers leaves the status at 0.
RawAnswer rawGet(int port, const std::string& target) {
  RawAnswer answer;
  int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval timeout{5, 0};
  // Without the timeout, recv could block forever on a silent server. After five seconds it fails,
  // and what has arrived so far is still parsed.
  setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(sock);
    return answer;
  }
  // "Connection: close" makes the server end the connection after its answer, and that is what
  // ends the read loop.
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  (void)!send(sock, request.data(), request.size(), MSG_NOSIGNAL);
  std::string raw;
  char chunk[8192];
  ssize_t n;
  while ((n = recv(sock, chunk, sizeof chunk, 0)) > 0) raw.append(chunk, static_cast<std::size_t>(n));
  close(sock);

  auto headerEnd = raw.find("\r\n\r\n");
  if (headerEnd == std::string::npos) return answer;
  std::istringstream head(raw.substr(0, headerEnd));
  std::string line;
  std::getline(head, line);
  // In "HTTP/1.1 200 OK" the status code starts at offset 9. The length check makes sure that it
  // is there.
  if (line.size() > 12) answer.status = std::atoi(line.c_str() + 9);
  while (std::getline(head, line)) {
    // getline cuts at the newline and leaves the carriage return of a CRLF line behind.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    // Header names are case-insensitive in HTTP, so one spelling makes the map lookups reliable.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    answer.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
  }
  answer.body = raw.substr(headerEnd + 4);
  return answer;
}

// Joins the chunks and returns what it has when the body is cut off. For "5\r\nhello\r\n0\r\n\r\n"
// it reads size 5, takes "hello", moves from 3 to 10, reads size 0 there and finds the final CRLF,
// so complete becomes true.
std::string dechunk(const std::string& body, bool* complete) {
  std::string out;
  std::size_t at = 0;
  *complete = false;
  while (true) {
    auto lineEnd = body.find("\r\n", at);
    if (lineEnd == std::string::npos) return out;
    // The size is hexadecimal. strtoul stops at the first other character, so a chunk extension
    // after ';' is ignored.
    std::size_t size = std::strtoul(body.substr(at, lineEnd - at).c_str(), nullptr, 16);
    at = lineEnd + 2;
    if (size == 0) {
      *complete = body.compare(at, 2, "\r\n") == 0;
      return out;
    }
    // The chunk promises more bytes than have arrived: the partial data is kept and complete stays
    // false.
    if (at + size > body.size()) {
      out += body.substr(at);
      return out;
    }
    out += body.substr(at, size);
    // The extra 2 skips the CRLF behind the data. If the body ends before it, at lies past the
    // end, and the next find simply returns npos.
    at += size + 2;
  }
}

// Leaves only unreserved URL characters as they are. A slash is encoded too, so the text stays a
// single path segment; a space becomes %20 and a UTF-8 "é" becomes %C3%A9.
std::string percentEncode(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the terminating zero.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

// Binds a socket to find a port nobody holds, then releases it; the port is not reserved, so use
// it soon. Returns -1 after 200 failed attempts.
int freeLoopbackPort(bool fourDigits) {
  // Seeding with the process id lets test processes that run side by side try different ports.
  static std::mt19937 generator(static_cast<unsigned>(getpid()));
  for (int attempt = 0; attempt < 200; ++attempt) {
    int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose, and getsockname then reads its choice back. The four-digit
    // range is drawn at random instead, where a taken port just costs another attempt.
    address.sin_port = fourDigits ? htons(static_cast<std::uint16_t>(std::uniform_int_distribution<int>(1024, 9999)(generator))) : 0;
    socklen_t length = sizeof address;
    bool ok = bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(sock);
    if (ok) return ntohs(address.sin_port);
  }
  return -1;
}

bool waitForPort(int port, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // A fresh socket for each try, because the state of a socket after a failed connect is not
    // portable. The server sees the successful probe as a connection that closes without a
    // request.
    int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(sock);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // bounded wait for a server to come up
  }
  return false;
}

// Whole days since the start of 1970 in UTC: second 86399 is still day 0, second 86400 is day 1.
std::int64_t utcDayNumber() { return static_cast<std::int64_t>(std::time(nullptr)) / 86400; }

}  // namespace qm::test
