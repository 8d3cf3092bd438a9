// The content server's request handling: raw bytes sent to a server on loopback, which must answer
// or close and go on serving. Routes, file names, season ids and codes all come from the request.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/log.h"
#include "tools/content_server/content_server.h"

namespace {

// Sends arbitrary bytes over TCP to a real content server running in the same process. The first
// input builds a small content tree and starts the server on its own thread; later inputs share
// it, so state it keeps carries over between them. Each input gets its own connection, which is
// written, half closed and read until it ends.
struct Served {
  std::unique_ptr<qm::ContentServer> server;
  std::thread thread;
  int port = -1;
};

Served& served() {
  static Served s = [] {
    Served out;
    std::string root = (std::filesystem::temp_directory_path() / ("qm-fuzz-content-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(root + "/files");
    // The exit handler can't capture, so the path lives in a static; being built before the
    // handler is registered, it is still alive when that runs.
    static const std::string removeAtExit = root;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    std::ofstream(root + "/files/051_adventureLevel.jpg") << "\xFF\xD8\xFF\xD9";
    qm::ContentTree tree;
    tree.root = root;
    tree.lists["adventure"] = {"051_adventureLevel.jpg"};
    tree.lists["hardcore"] = {};
    tree.lists["lootbox"] = {};
    tree.lists["season2"] = {"abcds2l1p1.jpg"};
    tree.authors = qm::Json::array({{{"id", "a01"}, {"nickname", "a"}, {"name", "A"}, {"url", ""}}});
    tree.codes = qm::Json{{"COINS@100", qm::Json::array({{{"id", "1"}, {"publicId", "COINS@"}, {"privateId", "x"}}})}};
    qm::ContentServerOptions options;
    // Port 0 lets the system pick a free port, so several fuzzing processes can run side by side.
    options.port = 0;
    out.server = std::make_unique<qm::ContentServer>(std::move(tree), options);
    std::string error;
    out.port = out.server->bind(&error);
    if (out.port < 0) {
      std::fprintf(stderr, "content server: %s\n", error.c_str());
      std::abort();
    }
    out.thread = std::thread([srv = out.server.get()] { srv->run(); });
    // Destroying a std::thread that is still joinable ends the program, so it is detached before
    // the static goes at exit.
    out.thread.detach();
    return out;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::setLogToStderr(false);
  const int port = served().port;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  // Each receive waits two seconds at most, so a silent server can't hold the run forever.
  timeval timeout{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    size_t sent = 0;
    while (sent < size) {
      // A send may take only part of the bytes, and without the flag a connection closed early
      // would raise SIGPIPE and kill the process.
      ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char buf[65536];
    while (::recv(fd, buf, sizeof buf, 0) > 0) {
    }
  }
  ::close(fd);
  qm::clearLogLines();
  return 0;
}
