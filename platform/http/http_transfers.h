// Where HttpClient meets the libcurl code, built into a module of its own (platform/module_loader.h)
// loaded with the first request, or after the first frame.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/http_client.h"
#include "platform/module_loader.h"

namespace qm {

// HttpClient's transfers; each member as HttpClient's of the same name.
class HttpTransfers {
 public:
  virtual ~HttpTransfers() = default;
  virtual HttpRequestPtr start(const char* method, const std::string& url, const std::string* body,
                               const std::vector<std::string>& headers) = 0;
  virtual void cancel(const HttpRequestPtr& request) = 0;
  virtual void poll() = 0;
  virtual void waitForInFlight() = 0;
  virtual size_t inFlight() const = 0;
  virtual void setOffline(bool offline) = 0;
  virtual void setTimeoutSeconds(double seconds) = 0;
  virtual void setMaxAnswerBytes(size_t bytes) = 0;
  virtual std::vector<HttpClient::TranscriptEntry> takeTranscript() = 0;
};

struct HttpModule {
  static constexpr int kAbi = 1;  // raised whenever the shapes above or below change
  static constexpr const char* kSymbol = "qm_http_module";
  static constexpr const char* kFile = "libqm_http_curl.so";
  static constexpr const char* kWhat = "HTTP";
  static constexpr const char* kWithout = "every request fails";
  ModuleStamp stamp = stampOf<HttpModule>();
  size_t resultSize = sizeof(HttpResult);
  // The module logs through the game's log.
  std::unique_ptr<HttpTransfers> (*make)(void (*log)(std::string_view line)) = nullptr;
  bool complete() const { return resultSize == sizeof(HttpResult) && make; }
};

}  // namespace qm

extern "C" const qm::HttpModule* qm_http_module();
