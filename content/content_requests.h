// Small helpers the content loaders share for talking to the content server.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "content/level_files.h"
#include "platform/component.h"
#include "platform/files.h"
#include "platform/http/http_client.h"
#include "platform/sequence.h"

namespace qm {

class Engine;

// Every state but "not reachable" counts as online; no HTTP client means offline.
bool isOnline(const Engine& engine);

// The content server's base address (from the settings) followed by an API path.
std::string contentUrl(const Engine& engine, const std::string& path);

// Only a complete answer with a success status counts: an error flag, a cut connection or a status
// outside 2xx all mean the body must not be used.
bool isCompleteAnswer(const HttpResult& r);
// What to log for an answer that is not complete.
std::string failureText(const HttpResult& r);
// Logs a failed content request: its error text as a trace line, and, the first time in an outage
// that no answer came at all, one line in words that the content server is not reachable and the
// game goes on offline. A complete answer ends the outage (noteContentAnswer).
void logContentFailure(const Engine& engine, const HttpResult& r);
void noteContentAnswer(const HttpResult& r);
// Forgets an outage already reported (a new launch in the same process).
void resetContentOutage();

// Resumes once the request has its answer. The caller keeps the request alive while it waits.
// (Only a plain pointer is captured: g++ 12 destroys a lambda temporary inside a co_await operand
// twice, which is harmless only for captures without a destructor, such as a shared_ptr copy.)
WaitCondition untilDone(const HttpRequestPtr& request);

// Holds a request while a sequence waits for it; if the sequence is stopped first, the request is
// cancelled with it, so nothing in flight outlives the wait.
class PendingRequest {
 public:
  PendingRequest(HttpClient& http, const HttpRequestPtr& request) : http_(&http), request_(request) {}
  ~PendingRequest() {
    if (request_ && !request_->done) http_->cancel(request_);
  }
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

 private:
  HttpClient* http_;
  HttpRequestPtr request_;
};

// GETs a path of the content server and waits for the answer (cancelled if the sequence stops first).
// `text` gets the body of a complete answer; any other answer is logged and leaves it empty, and
// *noAnswer (when given) says whether no answer came at all (offline, server not reachable).
Sequence fetchContentText(Engine& engine, std::string path, std::optional<std::string>* text,
                          bool* noAnswer = nullptr);

// What a loader does at each end of fetching one listed file.
struct ListedFileSteps {
  std::function<void()> onPresent;               // the file is there already; may be empty
  std::function<void(const Bytes& body)> keep;   // a complete answer: write it to the app data folder
  std::function<void()> onFailure;               // offline or a bad answer: stop the walk, start the re-check loop
};

// Fetches one listed file into the app data folder unless it is there already, keeping the request
// in `inFlight` while it waits. Offline, or on an answer that is not complete, it logs why and hands
// over to `onFailure`. The entry and the steps are the caller's and must outlive the wait.
Sequence fetchListedFile(Engine& engine, const ListedEntry& entry, HttpRequestPtr& inFlight,
                         const ListedFileSteps& steps);

// The re-check loop: every `intervalSec` it logs whether the game is online; once it is, it clears
// `loopHandle` (so what follows may start a new loop) and calls `resume`, which must outlive the loop.
Sequence recheckUntilOnline(Engine& engine, double intervalSec, SequenceHandle& loopHandle,
                            const std::function<void()>& resume);

}  // namespace qm
