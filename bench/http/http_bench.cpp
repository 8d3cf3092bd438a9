// Sequential download of 300 level-sized files through HttpClient, against the curl command line.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "platform/http/http_client.h"

namespace qm {
namespace {

// Times HttpClient and curl fetching the same list of files from one in-process loopback server.
// The server fills its map, binds a port and starts its thread once, and later runs share it. Each
// iteration runs the client pass and then the curl pass, and reports the client's time by hand, so
// the curl run adds to the counters but not to the benchmark's own figure.
constexpr int kFiles = 300;

// Serves kFiles files of about 50 KB from memory on loopback, kept alive like nginx would.
class FileServer {
 public:
  // The map is filled before the listening thread starts and is not changed afterwards, so the
  // handler can read it without a lock.
  FileServer() {
    uint32_t seed = 12345;
    for (int i = 0; i < kFiles; ++i) {
      // Sizes vary from file to file but repeat on every run: file 60 has 50000 + 2220 % 2000 =
      // 50220 bytes.
      std::string body(50000 + (i * 37) % 2000, '\0');
      // Unsigned arithmetic wraps at 32 bits by definition, and the top byte is kept because the
      // low bits of such a generator repeat quickly.
      for (auto& c : body) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
      std::string path = "/files/" + std::to_string(i) + "_adventureLevel.jpg";
      totalBytes_ += body.size();
      files_.emplace(path, std::move(body));
    }
    svr_.set_tcp_nodelay(true);
    svr_.set_keep_alive_max_count(100000);
    svr_.Get(R"(/files/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      auto it = files_.find(req.path);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "image/jpeg");
    });
    // Binding happens before the thread starts, so the port is already known when urls() builds
    // the addresses.
    port_ = svr_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { svr_.listen_after_bind(); });
    // Waits at most about one second (500 * 2 ms); a server that is still not up is reported
    // through running().
    for (int i = 0; i < 500 && !svr_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~FileServer() {
    // The thread sits in listen_after_bind() until stop() ends it, so joining first would hang.
    svr_.stop();
    thread_.join();
  }
  std::vector<std::string> urls() const {
    std::vector<std::string> out;
    for (int i = 0; i < kFiles; ++i)
      out.push_back("http://127.0.0.1:" + std::to_string(port_) + "/files/" + std::to_string(i) + "_adventureLevel.jpg");
    return out;
  }
  size_t totalBytes() const { return totalBytes_; }
  bool running() const { return port_ > 0 && svr_.is_running(); }

 private:
  httplib::Server svr_;
  std::thread thread_;
  int port_ = -1;
  std::map<std::string, std::string> files_;
  size_t totalBytes_ = 0;
};

FileServer& server() {
  static FileServer s;
  return s;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each file is asked for when the previous one has arrived, as the level downloads do.
bool downloadAll(const std::vector<std::string>& urls, size_t expectedBytes) {
  HttpClient client;
  size_t bytes = 0;
  for (const auto& url : urls) {
    auto r = client.get(url);
    // The result is read only after this wait, which also keeps the downloads strictly one after
    // another.
    client.waitForInFlight();
    if (!r->done || r->isError) return false;
    bytes += r->body.size();
  }
  return bytes == expectedBytes;
}

// Reported time is HttpClient's; the counters give both and their ratio over all iterations.
void BM_SequentialDownloadVersusCurl(benchmark::State& state) {
  auto& s = server();
  if (!s.running()) {
    state.SkipWithError("server did not start");
    return;
  }
  auto urls = s.urls();
  std::string command = "curl -s";
  // One -o covers a single URL, so each address gets its own; a single process fetches them all
  // and its start-up is counted once.
  for (const auto& u : urls) command += " -o /dev/null " + u;
  double clientSec = 0, curlSec = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    bool ok = downloadAll(urls, s.totalBytes());
    auto t1 = std::chrono::steady_clock::now();
    int rc = std::system(command.c_str());
    auto t2 = std::chrono::steady_clock::now();
    if (!ok || rc != 0) {
      state.SkipWithError(ok ? "curl failed" : "HttpClient download failed");
      return;
    }
    clientSec += seconds(t1 - t0);
    curlSec += seconds(t2 - t1);
    state.SetIterationTime(seconds(t1 - t0));
  }
  double n = static_cast<double>(state.iterations());
  state.counters["client_ms"] = clientSec / n * 1000;
  state.counters["curl_ms"] = curlSec / n * 1000;
  state.counters["ratio"] = curlSec > 0 ? clientSec / curlSec : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.totalBytes()));
}
BENCHMARK(BM_SequentialDownloadVersusCurl)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
