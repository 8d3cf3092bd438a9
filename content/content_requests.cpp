// Small helpers the content loaders share for talking to the content server.
#include "content/content_requests.h"

#include "platform/engine.h"

namespace qm {

bool isOnline(const Engine& engine) {
  HttpClient* http = engine.httpPtr();
  return http && http->reachable();
}

std::string contentUrl(const Engine& engine, const std::string& path) { return engine.settings().contentServer + path; }

WaitCondition untilDone(const HttpRequestPtr& request) {
  const HttpResult* r = request.get();
  return until([r] { return r->done; });
}

bool isCompleteAnswer(const HttpResult& r) { return r.done && !r.isError && r.status >= 200 && r.status < 300; }

std::string failureText(const HttpResult& r) {
  if (!r.errorText.empty()) return r.errorText;
  if (!r.done) return "request did not finish";
  return "unexpected HTTP status " + std::to_string(r.status);
}

}  // namespace qm
