// HttpClient: the settings and the calls, handed to the libcurl module once a request needs it.
#include "platform/http/http_client.h"

#include <algorithm>
#include <cmath>

#include "platform/http/http_transfers.h"
#include "platform/log.h"

// Defined when the libcurl code is linked into the program itself; the game loads it.
extern "C" __attribute__((weak)) const qm::HttpModule* qm_http_module();

namespace qm {

namespace {

const HttpModule* theModule() { return sharedModule<HttpModule>(qm_http_module); }

void logFromModule(std::string_view line) { logLine(line); }

}  // namespace

// Copies the bytes as they came: zero bytes stay in the string, and the character encoding is
// neither checked nor converted.
std::string HttpResult::text() const { return std::string(body.begin(), body.end()); }

HttpClient::HttpClient() = default;
// Defined here, where HttpTransfers is a complete type; the header only declares it, and the
// unique_ptr must be able to delete it.
HttpClient::~HttpClient() = default;

void HttpClient::preload() { theModule(); }

// Only start() comes through here, so settings, poll and cancel never load the module. A failed
// attempt sets unavailable_, and this client does not try again.
HttpTransfers* HttpClient::transfers() {
  if (transfers_ || unavailable_) return transfers_.get();
  const HttpModule* m = theModule();
  if (m) transfers_ = m->make(&logFromModule);
  if (!transfers_) {
    unavailable_ = true;
    return nullptr;
  }
  // Hands over what was set before the first request; from here on each setter forwards its value
  // itself.
  transfers_->setTimeoutSeconds(timeoutSec_);
  transfers_->setMaxAnswerBytes(maxAnswerBytes_);
  transfers_->setOffline(offline_);
  return transfers_.get();
}

HttpRequestPtr HttpClient::get(const std::string& url) { return start("GET", url, nullptr, {}); }

HttpRequestPtr HttpClient::del(const std::string& url, const std::vector<std::string>& headers) {
  return start("DELETE", url, nullptr, headers);
}

HttpRequestPtr HttpClient::post(const std::string& url, const std::string& body,
                                const std::vector<std::string>& headers) {
  // The pointer is set even for an empty body, and that is what makes the module send a POST; get
  // and del pass null.
  return start("POST", url, &body, headers);
}

HttpRequestPtr HttpClient::start(const char* method, const std::string& url, const std::string* body,
                                 const std::vector<std::string>& headers) {
  if (HttpTransfers* t = transfers()) return t->start(method, url, body, headers);
  // Callers get a finished result rather than null, so they can read done and errorText without a
  // special case.
  auto r = std::make_shared<HttpResult>();
  r->done = true;
  r->isError = true;
  r->errorText = "Could not start the request";
  transcript_.push_back({method, url, 0});
  return r;
}

void HttpClient::cancel(const HttpRequestPtr& request) {
  if (transfers_) transfers_->cancel(request);
}

void HttpClient::poll() {
  if (transfers_) transfers_->poll();
}

void HttpClient::waitForInFlight() {
  if (transfers_) transfers_->waitForInFlight();
}

size_t HttpClient::inFlight() const { return transfers_ ? transfers_->inFlight() : 0; }

// Reports the offline switch only; the network itself is not probed.
bool HttpClient::reachable() const { return !offline_; }

void HttpClient::setOffline(bool offline) {
  offline_ = offline;
  if (transfers_) transfers_->setOffline(offline);
}

// The negated comparison also catches NaN, for which seconds > 0 is false.
void HttpClient::setTimeoutSeconds(double seconds) {
  // Checked here too, so a bad value is refused the same with or without the module.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    logLine("HTTP: ignored a timeout that is not a positive number of seconds");
    return;
  }
  timeoutSec_ = seconds;
  if (transfers_) transfers_->setTimeoutSeconds(seconds);
}

void HttpClient::setMaxAnswerBytes(size_t bytes) {
  maxAnswerBytes_ = bytes;
  if (transfers_) transfers_->setMaxAnswerBytes(bytes);
}

// At most one of the two lists holds entries: transcript_ fills only after the module proved
// unavailable, and then transfers_ stays null. Appending therefore keeps the finishing order.
std::vector<HttpClient::TranscriptEntry> HttpClient::takeTranscript() {
  std::vector<TranscriptEntry> out;
  out.swap(transcript_);
  if (transfers_)
    for (auto& e : transfers_->takeTranscript()) out.push_back(std::move(e));
  return out;
}

}  // namespace qm
