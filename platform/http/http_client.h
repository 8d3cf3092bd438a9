// Web requests on one libcurl multi handle, advanced by the frame loop; no threads reach the caller.
// The libcurl code is a module loaded with the first request (or by preload()); without it every
// request fails at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class HttpTransfers;

struct HttpResult {
  bool done = false;          // the answer (or the error) is complete
  bool isError = false;       // network error, timeout, or an HTTP status >= 400
  long status = 0;            // HTTP status, 0 when no answer came
  std::string errorText;      // curl's error text, or the status line ("HTTP/1.1 500 Internal Server Error")
  std::vector<uint8_t> body;  // the answer's bytes; empty after a transfer error, so a cut file is never kept
  std::string text() const;
};

// Shared between the caller and the client, so either may let go first. Dropping it does not stop
// the request (a DELETE whose answer nobody reads still goes out); cancel() does.
using HttpRequestPtr = std::shared_ptr<HttpResult>;

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();  // requests still in flight end as errors
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpRequestPtr get(const std::string& url);
  HttpRequestPtr del(const std::string& url, const std::vector<std::string>& headers = {});
  HttpRequestPtr post(const std::string& url, const std::string& body, const std::vector<std::string>& headers);

  // Ends the request at once as an error ("Request aborted"); it does not appear in the transcript.
  void cancel(const HttpRequestPtr& request);
  // Advances transfers without blocking; once per frame.
  void poll();
  // Blocks until nothing is in flight; each request is bounded by its own timeout.
  void waitForInFlight();
  size_t inFlight() const;

  bool reachable() const;
  // Like a phone in flight mode: unreachable, and every request (also those in flight) fails at once.
  void setOffline(bool offline);
  // For requests started afterwards; the connect phase is bounded by 10 s besides.
  void setTimeoutSeconds(double seconds);
  // Largest answer kept in memory; a longer one fails.
  void setMaxAnswerBytes(size_t bytes);

  struct TranscriptEntry {
    std::string method, url;
    long status;
  };
  // Requests finished since the last call, in finishing order.
  std::vector<TranscriptEntry> takeTranscript();

  static constexpr double kDefaultTimeoutSec = 20.0;
  static constexpr double kConnectTimeoutSec = 10.0;
  static constexpr size_t kDefaultMaxAnswerBytes = size_t{64} << 20;

  // Loads the transfer module now, off the frame loop: a launch calls it on a worker once its first
  // frame is painted, so the first request finds it ready. Safe from any thread.
  static void preload();

 private:
  HttpTransfers* transfers();
  HttpRequestPtr start(const char* method, const std::string& url, const std::string* body,
                       const std::vector<std::string>& headers);

  // Made with the first request; until then the settings wait here.
  std::unique_ptr<HttpTransfers> transfers_;
  bool unavailable_ = false;
  std::vector<TranscriptEntry> transcript_;  // requests failed for want of the module
  bool offline_ = false;
  double timeoutSec_ = kDefaultTimeoutSec;
  size_t maxAnswerBytes_ = kDefaultMaxAnswerBytes;
};

}  // namespace qm
