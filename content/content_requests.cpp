// Small helpers the content loaders share for talking to the content server.
#include "content/content_requests.h"

#include "platform/engine.h"
#include "platform/log.h"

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

Sequence fetchListedFile(Engine& engine, const ListedEntry& entry, HttpRequestPtr& inFlight,
                         const ListedFileSteps& steps) {
  if (!entry.name.empty() && engine.appData().exists(entry.name)) {
    if (steps.onPresent) steps.onPresent();
    co_return;
  }
  if (!isOnline(engine)) {
    logLine("internet finished(");
    steps.onFailure();
    co_return;
  }
  HttpClient& http = engine.http();
  HttpRequestPtr r = http.get(entry.url);
  PendingRequest pending(http, r);
  inFlight = r;
  co_await untilDone(r);
  if (isCompleteAnswer(*r)) {
    steps.keep(r->body);
    co_return;
  }
  logLine(failureText(*r));
  steps.onFailure();
}

Sequence recheckUntilOnline(Engine& engine, double intervalSec, SequenceHandle& loopHandle,
                            const std::function<void()>& resume) {
  for (;;) {
    co_await wait(intervalSec);
    bool online = isOnline(engine);
    logLine(std::string("checking internet... result is ") + (online ? "True" : "False"));
    if (online) {
      logLine("internet is here again, continue!");
      loopHandle = 0;  // this loop ends now; a new one may be needed by what follows
      resume();
      co_return;
    }
    logLine("internet still not available, waiting(");
  }
}

}  // namespace qm
