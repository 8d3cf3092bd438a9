// HttpClient's transfers on libcurl: one multi handle whose connection cache keeps connections
// alive between requests. The module loaded with the first request.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/http/http_transfers.h"

namespace qm {

namespace {

// Set by the module's make before it constructs the transfers, because their constructor may
// already log. While it is null, lines are dropped.
void (*logTo)(std::string_view line) = nullptr;
void logLine(std::string_view line) {
  if (logTo) logTo(line);
}

constexpr const char* kAborted = "Request aborted";
constexpr long kMaxRedirects = 10;
// 86400 s become 86,400,000 ms, well below 2,147,483,647, the largest value of a 32-bit long.
constexpr double kLongestTimeoutSec = 86400;  // keeps the milliseconds inside a long
constexpr long kMaxCachedConnections = 16;  // a few hosts (content, push, analytics), each kept alive

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }
CURLSH* asShare(void* p) { return static_cast<CURLSH*>(p); }

// The local static runs the global set-up on the first call only, even if several threads arrive
// together. A failure is logged but not returned.
void initCurlOnce() {
  static const bool ok = [] {
    CURLcode c = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (c != CURLE_OK) logLine(std::string("HTTP: curl_global_init failed: ") + curl_easy_strerror(c));
    return c == CURLE_OK;
  }();
  (void)ok;
}

// The host as the resolver would see it, for the flight-mode text.
std::string hostOf(const std::string& url) {
  // Stays empty when the URL does not parse or has no host. The string in h is allocated by curl,
  // so it is copied here and given back with curl_free, which accepts null.
  std::string host;
  if (CURLU* u = curl_url()) {
    char* h = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) {
      host = h;
    }
    curl_free(h);
    curl_url_cleanup(u);
  }
  return host;
}

std::string offlineText(const std::string& url) {
  std::string host = hostOf(url);
  return host.empty() ? "Could not resolve host" : "Could not resolve host: " + host;
}

// Fills the result the caller shares. Status and body are reset too, so a request ended this way
// never shows part of an answer.
void endAsError(HttpResult& r, std::string text) {
  r.done = true;
  r.isError = true;
  r.status = 0;
  r.errorText = std::move(text);
  r.body.clear();
}

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

class CurlTransfers final : public HttpTransfers {
 public:
  CurlTransfers();
  ~CurlTransfers() override;
  HttpRequestPtr start(const char* method, const std::string& url, const std::string* body,
                       const std::vector<std::string>& headers) override;
  void cancel(const HttpRequestPtr& request) override;
  void poll() override;
  void waitForInFlight() override;
  size_t inFlight() const override;
  void setOffline(bool offline) override;
  void setTimeoutSeconds(double seconds) override;
  void setMaxAnswerBytes(size_t bytes) override;
  std::vector<HttpClient::TranscriptEntry> takeTranscript() override;

 private:
  struct Transfer;
  HttpRequestPtr failAtOnce(const char* method, const std::string& url, std::string errorText);
  void collectFinished();
  void finish(Transfer& t, int curlCode);
  void remove(Transfer& t);

  CURLM* multi_ = nullptr;
  CURLSH* share_ = nullptr;
  bool multiFailureLogged_ = false;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<HttpClient::TranscriptEntry> transcript_;
  bool offline_ = false;
  double timeoutSec_ = HttpClient::kDefaultTimeoutSec;
  size_t maxAnswerBytes_ = HttpClient::kDefaultMaxAnswerBytes;
};

// curl keeps raw pointers to this object, its errorBuf and its postBody, so it must not move while
// the easy handle exists. Holding it by unique_ptr keeps the address fixed when the transfers_
// vector grows or erases.
struct CurlTransfers::Transfer {
  CURL* easy = nullptr;
  HttpRequestPtr result;
  std::string method, url;
  curl_slist* headers = nullptr;
  std::string postBody;  // curl reads it in place, so it lives as long as the transfer
  std::vector<uint8_t> body;
  std::string statusLine;
  size_t maxBytes = 0;
  bool tooLarge = false;
  char errorBuf[CURL_ERROR_SIZE] = {};

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    size_t n = size * count;
    // Compares with the room left, which cannot wrap because body never grows past maxBytes. With
    // a limit of 100 and 90 bytes held, a chunk of 10 is taken and one of 11 ends the transfer.
    if (n > t.maxBytes - t.body.size()) {
      t.tooLarge = true;
      return 0;  // anything but n ends the transfer with CURLE_WRITE_ERROR
    }
    // The announced length only saves reallocations. It is capped at maxBytes, so a huge claim
    // cannot reserve more than the limit, and without one the vector simply grows.
    if (t.body.empty()) {
      curl_off_t length = -1;
      if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
        t.body.reserve(std::min(static_cast<size_t>(length), t.maxBytes));
    }
    t.body.insert(t.body.end(), data, data + n);
    return n;
  }

  // Keeps the last status line; after a redirect or "100 Continue" the final answer's line wins.
  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    size_t n = size * count;
    std::string line(data, n);
    // Header lines arrive one per call with their line ending, which is trimmed because finish()
    // may use the line as the error text.
    if (line.rfind("HTTP/", 0) == 0) {
      while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
      t.statusLine = std::move(line);
    }
    return n;
  }
};

// Without a multi handle the object still works as a target for calls: start() then fails each
// request, and poll() returns early.
CurlTransfers::CurlTransfers() {
  initCurlOnce();
  multi_ = curl_multi_init();
  if (!multi_) {
    logLine("HTTP: could not create the transfer engine; every request will fail");
    return;
  }
  curl_multi_setopt(asMulti(multi_), CURLMOPT_MAXCONNECTS, kMaxCachedConnections);
  // TLS sessions are per easy handle otherwise; sharing them lets a new connection resume.
  share_ = curl_share_init();
  if (share_) curl_share_setopt(asShare(share_), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

// Requests end as errors before their handles go, so callers still holding a result see it done.
// Easy handles are released first, then the multi handle with its cached connections, and last the
// share they use.
CurlTransfers::~CurlTransfers() {
  for (auto& t : transfers_) {
    endAsError(*t->result, kAborted);
    remove(*t);
  }
  transfers_.clear();
  if (multi_) curl_multi_cleanup(asMulti(multi_));
  if (share_) curl_share_cleanup(asShare(share_));
}

// For requests that never reach curl: the caller gets a finished result, and the transcript gets
// an entry with status 0, as for any other finished request.
HttpRequestPtr CurlTransfers::failAtOnce(const char* method, const std::string& url, std::string errorText) {
  auto r = std::make_shared<HttpResult>();
  endAsError(*r, std::move(errorText));
  transcript_.push_back({method, url, 0});
  return r;
}

// Never returns null: each refusal goes through failAtOnce. A request that is accepted makes no
// progress until poll() or waitForInFlight() runs.
HttpRequestPtr CurlTransfers::start(const char* method, const std::string& url, const std::string* body,
                                 const std::vector<std::string>& headers) {
  if (offline_) return failAtOnce(method, url, offlineText(url));
  // A line break would let one header smuggle others (or a second request) onto the wire.
  for (const auto& h : headers) {
    if (hasLineBreak(h)) return failAtOnce(method, url, "Request header contains a line break");
  }

  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  if (!easy) {
    logLine("HTTP: could not create a transfer");
    return failAtOnce(method, url, "Could not start the request");
  }
  auto result = std::make_shared<HttpResult>();
  auto t = std::make_unique<Transfer>();
  t->easy = easy;
  t->result = result;
  t->method = method;
  t->url = url;
  // Limit and timeout are fixed per transfer here, so changing a setting later leaves requests in
  // flight as they were.
  t->maxBytes = maxAnswerBytes_;

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuf);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
  // Keeps curl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::lround(timeoutSec_ * 1000)));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(HttpClient::kConnectTimeoutSec * 1000));
  // Refuses early when the server announces a length over the limit; onBody catches answers that
  // announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxAnswerBytes_));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // URLs come from server answers: never let one read a local file or speak another protocol.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  if (share_) curl_easy_setopt(easy, CURLOPT_SHARE, asShare(share_));

  for (const auto& h : headers) t->headers = curl_slist_append(t->headers, h.c_str());
  // A non-null body means POST, even when it is empty. The size is given explicitly, so a body
  // containing zero bytes is sent whole instead of ending at the first one.
  if (body) {
    t->postBody = *body;
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postBody.data());
  } else if (std::string_view(method) != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method);
  }
  if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);

  CURLMcode added = curl_multi_add_handle(asMulti(multi_), easy);
  if (added != CURLM_OK) {
    logLine(std::string("HTTP: could not add a transfer: ") + curl_multi_strerror(added));
    // The handle never joined the multi handle, so it is released directly instead of through
    // remove(), which would try to take it out again.
    t->easy = nullptr;
    curl_slist_free_all(t->headers);
    curl_easy_cleanup(easy);
    return failAtOnce(method, url, "Could not start the request");
  }
  transfers_.push_back(std::move(t));
  return result;
}

// The easy handle has to leave the multi handle before it is cleaned up, and the header list is
// freed after it because curl only borrows it. Clearing both pointers makes a second call do
// nothing.
void CurlTransfers::remove(Transfer& t) {
  if (t.easy) {
    curl_multi_remove_handle(asMulti(multi_), t.easy);
    curl_easy_cleanup(t.easy);  // its connection stays in the multi handle's cache
    t.easy = nullptr;
  }
  curl_slist_free_all(t.headers);
  t.headers = nullptr;
}

void CurlTransfers::cancel(const HttpRequestPtr& request) {
  if (!request) return;
  // Requests are matched by the identity of the shared result. One that has already finished is no
  // longer in the list, so cancelling it leaves its answer untouched.
  auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](auto& t) { return t->result == request; });
  if (it == transfers_.end()) return;
  remove(**it);
  transfers_.erase(it);
  endAsError(*request, kAborted);
}

// Needs the easy handle still alive to read the status. On a transfer error the status may be
// nonzero, for example 200 when an answer broke off midway, but isError is set and the body stays
// empty.
void CurlTransfers::finish(Transfer& t, int curlCode) {
  auto& r = t.result;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  r->done = true;
  r->status = status;
  auto code = static_cast<CURLcode>(curlCode);
  if (code != CURLE_OK) {
    r->isError = true;
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      r->errorText = "Answer larger than " + std::to_string(t.maxBytes) + " bytes";
    } else {
      r->errorText = t.errorBuf[0] ? t.errorBuf : curl_easy_strerror(code);
    }
  } else {
    r->body = std::move(t.body);
    // An HTTP error is a complete answer to curl, so its body is kept for the caller alongside the
    // status line.
    if (status >= 400) {
      r->isError = true;
      r->errorText = t.statusLine.empty() ? "HTTP " + std::to_string(status) : t.statusLine;
    }
  }
  transcript_.push_back({t.method, t.url, status});
}

void CurlTransfers::collectFinished() {
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    CURLcode code = msg->data.result;  // read before removal: msg belongs to the multi handle
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](auto& t) { return t->easy == easy; });
    if (it == transfers_.end()) continue;
    // finish() reads from the easy handle that remove() destroys, so this order matters; erasing
    // comes last because both work on the entry.
    finish(**it, code);
    remove(**it);
    transfers_.erase(it);
  }
}

void CurlTransfers::poll() {
  if (transfers_.empty() || !multi_) return;
  int running = 0;
  CURLMcode c = curl_multi_perform(asMulti(multi_), &running);
  // poll() runs every frame, so a lasting failure is logged once rather than each time. Finished
  // transfers are still collected after it.
  if (c != CURLM_OK && !multiFailureLogged_) {
    multiFailureLogged_ = true;
    logLine(std::string("HTTP: transfer engine failed: ") + curl_multi_strerror(c));
  }
  collectFinished();
}

void CurlTransfers::waitForInFlight() {
  for (;;) {
    // Polling first lets requests that are already complete end the loop without a sleep.
    poll();
    if (transfers_.empty()) return;
    // Sleeps on the transfers' sockets; curl shortens the wait to its own next timeout.
    CURLMcode c = curl_multi_poll(asMulti(multi_), nullptr, 0, 1000, nullptr);
    if (c != CURLM_OK) {
      // Without a working wait the loop would spin or hang; end what is left as errors instead.
      logLine(std::string("HTTP: waiting for transfers failed: ") + curl_multi_strerror(c));
      for (auto& t : transfers_) {
        endAsError(*t->result, kAborted);
        remove(*t);
      }
      transfers_.clear();
      return;
    }
  }
}

size_t CurlTransfers::inFlight() const { return transfers_.size(); }

void CurlTransfers::setOffline(bool offline) {
  offline_ = offline;
  if (!offline) return;
  // Takes the whole list out first, so inFlight() is already 0 while the requests are ended.
  // Unlike cancelled ones, these are entered in the transcript.
  auto inFlightNow = std::move(transfers_);
  transfers_.clear();
  for (auto& t : inFlightNow) {
    endAsError(*t->result, offlineText(t->url));
    transcript_.push_back({t->method, t->url, 0});
    remove(*t);
  }
}

void CurlTransfers::setTimeoutSeconds(double seconds) {
  // curl reads 0 as "no timeout", which would let waitForInFlight block for ever.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    logLine("HTTP: ignored a timeout that is not a positive number of seconds");
    return;
  }
  // The lower bound keeps rounding to milliseconds from giving 0: 0.0001 s is raised to 0.001 s,
  // which becomes 1 ms.
  timeoutSec_ = std::clamp(seconds, 0.001, kLongestTimeoutSec);
}

void CurlTransfers::setMaxAnswerBytes(size_t bytes) {
  // The limit is later cast to the signed curl_off_t; capping it here keeps a value such as
  // SIZE_MAX from turning negative.
  maxAnswerBytes_ = std::min<size_t>(bytes, std::numeric_limits<curl_off_t>::max());
}

std::vector<HttpClient::TranscriptEntry> CurlTransfers::takeTranscript() {
  std::vector<HttpClient::TranscriptEntry> out;
  out.swap(transcript_);
  return out;
}

}  // namespace
}  // namespace qm

extern "C" __attribute__((visibility("default"))) const qm::HttpModule* qm_http_module() {
  // Built once on the first call, and the same pointer is returned after that. The stamp and
  // result size come from the member defaults as compiled into this module.
  static const qm::HttpModule module = [] {
    qm::HttpModule m;
    m.make = [](void (*log)(std::string_view line)) -> std::unique_ptr<qm::HttpTransfers> {
      qm::logTo = log;
      return std::make_unique<qm::CurlTransfers>();
    };
    return m;
  }();
  return &module;
}
