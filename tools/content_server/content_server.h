// The live content server: the game's API paths and file URLs over cpp-httplib, with fault switches.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tools/content_server/content_tree.h"
#include "tools/content_server/faults.h"
#include "tools/content_server/url_layout.h"

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace qm {

struct ContentServerOptions {
  std::string host = "127.0.0.1";
  int port = 8765;                  // 0: any free port
  std::optional<std::string> base;  // default: http://HOST:PORT/ of the bound port
  FaultShares faults;
  std::uint64_t seed = 1;
  bool verbose = false;  // one stderr line per request
};

class ContentServer {
 public:
  ContentServer(ContentTree tree, ContentServerOptions options);
  ~ContentServer();

  // Binds the socket and fixes the URL layout. The bound port, or -1 and a reason in *error (port
  // taken, or a base address too long for the prefixes).
  int bind(std::string* error);
  const UrlLayout& layout() const { return layout_; }
  // Serves until stop(); call after bind().
  void run();
  void stop();

 private:
  struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    bool json = true;
    bool hostile = false;  // the list builder swapped in a hostile entry
  };
  void addRoutes();
  Answer fileAnswer(const std::string& name, const std::string& target) const;
  void deliver(const FaultSet& faults, Answer answer, httplib::Response& res) const;

  ContentTree tree_;
  ContentServerOptions options_;
  UrlLayout layout_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<FaultPicker> faults_;
  mutable std::atomic<unsigned> junkTurn_{0};
  std::atomic<std::int64_t> dailyOffset_{0};
};

// Log line safe to call from the server's worker threads.
void logLineLocked(const std::string& line);

}  // namespace qm
