// Loopback stand-in for the push service's REST interface: posts, deletions, and a record of both.
#pragma once
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/json.h"

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace qm {

class RestPeer {
 public:
  // recordFile: when not empty, every request is also appended to it as one JSON line.
  explicit RestPeer(std::string recordFile = {});
  ~RestPeer();

  // Binds 127.0.0.1:port (0: a free port); the bound port, or -1 with a reason in *error.
  int bind(int port, std::string* error);
  void run();  // serves until stop()
  void stop();

  // Keys a notification request must carry.
  static constexpr const char* kRequiredKeys[] = {"app_id", "headings", "contents", "include_player_ids", "send_after"};
  // The problems of a notification request body; empty when it is acceptable.
  static Json requestErrors(const Json& body);

 private:
  void addRoutes();
  void record(const httplib::Request& req);
  std::string newId();

  std::unique_ptr<httplib::Server> http_;
  std::mutex mutex_;
  Json recorded_ = Json::array();
  std::map<std::string, std::string> scheduled_;  // notification id → app id
  std::uint64_t idCounter_ = 0;
  std::string recordPath_;
  std::ofstream recordFile_;
};

}  // namespace qm
