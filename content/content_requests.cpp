// Small helpers the content loaders share for talking to the content server.
#include "content/content_requests.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/picture_check.h"

namespace qm {

namespace {
// The cheap look a launch gives every file it finds: a JPEG name must start with a JPEG's marker.
bool looksLikeItsKind(const AppDataFolder& folder, const std::string& name) {
  if (name.size() < 4 || (name.compare(name.size() - 4, 4, ".jpg") != 0 && name.compare(name.size() - 4, 4, ".JPG") != 0))
    return true;
  auto head = folder.readHead(name, 3);
  return head && head->size() == 3 && (*head)[0] == 0xFF && (*head)[1] == 0xD8 && (*head)[2] == 0xFF;
}
}  // namespace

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

namespace {
bool outageReported = false;
}

void logContentFailure(const Engine& engine, const HttpResult& r) {
  logTrace(failureText(r));
  if (r.status != 0 || outageReported) return;
  outageReported = true;
  logLine("content server " + engine.settings().contentServer +
          " is not reachable: the game goes on offline with the levels it has and looks again later");
}

void noteContentAnswer(const HttpResult& r) {
  if (r.status != 0) outageReported = false;
}

void resetContentOutage() { outageReported = false; }

Sequence fetchContentText(Engine& engine, std::string path, std::optional<std::string>* text, bool* noAnswer) {
  HttpClient& http = engine.http();
  HttpRequestPtr r = http.get(contentUrl(engine, path));
  PendingRequest pending(http, r);
  co_await untilDone(r);
  noteContentAnswer(*r);
  if (!isCompleteAnswer(*r)) {
    logContentFailure(engine, *r);
    if (noAnswer) *noAnswer = r->status == 0;
    co_return;
  }
  *text = r->text();
}

Sequence fetchListedFile(Engine& engine, const ListedEntry& entry, HttpRequestPtr& inFlight,
                         const ListedFileSteps& steps) {
  if (!entry.name.empty() && engine.appData().exists(entry.name)) {
    if (looksLikeItsKind(engine.appData(), entry.name)) {
      if (steps.onPresent) steps.onPresent();
      co_return;
    }
    // Earlier versions kept whatever the server sent; such a file is fetched again.
    logLine("removing " + entry.name + ": it is not a picture; fetching it again");
    engine.appData().remove(entry.name);
  }
  if (!isOnline(engine)) {
    logTrace("internet finished(");
    steps.onFailure();
    co_return;
  }
  HttpClient& http = engine.http();
  HttpRequestPtr r = http.get(entry.url);
  PendingRequest pending(http, r);
  inFlight = r;
  co_await untilDone(r);
  noteContentAnswer(*r);
  if (isCompleteAnswer(*r)) {
    if (std::string why = downloadedPictureProblem(entry.name, r->body); !why.empty()) {
      // Not kept and not counted; the next walk of the list asks for it again.
      logLine("refused " + entry.name + " from " + entry.url + ": " + why);
      co_return;
    }
    steps.keep(r->body);
    co_return;
  }
  logContentFailure(engine, *r);
  steps.onFailure();
}

Sequence recheckUntilOnline(Engine& engine, double intervalSec, SequenceHandle& loopHandle,
                            const std::function<void()>& resume) {
  for (;;) {
    co_await wait(intervalSec);
    bool online = isOnline(engine);
    logTrace(std::string("checking internet... result is ") + (online ? "True" : "False"));
    if (online) {
      logLine("internet is here again, continue!");
      loopHandle = 0;  // this loop ends now; a new one may be needed by what follows
      resume();
      co_return;
    }
    logTrace("internet still not available, waiting(");
  }
}

}  // namespace qm
