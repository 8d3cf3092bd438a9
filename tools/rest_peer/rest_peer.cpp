// Routes of the REST peer: notification post and delete, and the record of every request.
#include "tools/rest_peer/rest_peer.h"

#include <httplib.h>

#include <cstdio>

namespace qm {
namespace {

// Runs a loopback HTTP server that accepts notification posts and deletions, answers in JSON and
// keeps a record of requests that can be read at /recorded. bind opens the record file, takes the
// port and adds the routes, so it must succeed before run, which blocks until stop is called from
// another thread. A post stores the new id with its app id, and a deletion must name both.
// Handlers run on worker threads; mutex_ guards the record, the record file, the scheduled ids and
// the id counter.
constexpr std::size_t kMaxRecorded = 10000;  // a peer left running must not grow without end
constexpr const char* kNotificationsPath = "/api/v1/notifications";

// A request is handled start to end on one worker thread; this marks it as recorded.
thread_local bool recordedOnThisThread = false;

// Headers that httplib adds for the handler; they were not sent by the client.
bool isAddedByServer(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// dump() throws on text that is not valid UTF-8, so only texts made by the peer itself go through
// here, not data from a request.
void answer(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

Json errors(std::initializer_list<std::string> texts) { return Json{{"errors", Json(texts)}}; }

// Mixes a counter into scattered bits. The arithmetic wraps on purpose, and every step is
// reversible, so different inputs give different results.
std::uint64_t splitmix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// An empty object is refused too, so at least one language is needed.
bool isStringMap(const Json& value) {
  if (!value.is_object() || value.empty()) return false;
  for (const auto& item : value) {
    if (!item.is_string()) return false;
  }
  return true;
}

}  // namespace

RestPeer::RestPeer(std::string recordFile) : http_(std::make_unique<httplib::Server>()), recordPath_(std::move(recordFile)) {}

// Defined here because the header only declares httplib::Server, and unique_ptr needs the full
// type to delete it.
RestPeer::~RestPeer() = default;

int RestPeer::bind(int port, std::string* error) {
  if (!recordPath_.empty()) {
    // Append mode keeps the entries of earlier runs.
    recordFile_.open(recordPath_, std::ios::app);
    if (!recordFile_) {
      if (error) *error = "cannot open the record file " + recordPath_;
      return -1;
    }
  }
  http_->set_tcp_nodelay(true);
  // bind_to_any_port returns the chosen port, while bind_to_port returns only success or failure,
  // so the latter is mapped to the port or -1.
  int bound = port == 0 ? http_->bind_to_any_port("127.0.0.1") : (http_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound < 0) {
    if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port);
    return -1;
  }
  addRoutes();
  return bound;
}

void RestPeer::run() { http_->listen_after_bind(); }

void RestPeer::stop() { http_->stop(); }

// Collects all problems instead of stopping at the first, except for a body that is no object,
// where looking up keys makes no sense. {"app_id": ""} yields five: four missing keys and the
// empty app_id.
Json RestPeer::requestErrors(const Json& body) {
  Json problems = Json::array();
  if (!body.is_object()) {
    problems.push_back("the body must be a JSON object");
    return problems;
  }
  for (const char* key : kRequiredKeys) {
    if (!body.contains(key)) problems.push_back(std::string(key) + " is missing");
  }
  // contains() guards each lookup, since [] on a const object requires the key to exist.
  if (body.contains("app_id") && (!body["app_id"].is_string() || body["app_id"].get_ref<const std::string&>().empty())) {
    problems.push_back("app_id must be a non-empty string");
  }
  for (const char* key : {"headings", "contents"}) {
    if (body.contains(key) && !isStringMap(body[key])) problems.push_back(std::string(key) + " must map languages to texts");
  }
  if (body.contains("include_player_ids")) {
    const Json& ids = body["include_player_ids"];
    bool ok = ids.is_array() && !ids.empty();
    // ok stays false once it is false, and the short circuit keeps get_ref away from values that
    // are not strings, on which it would throw.
    for (const auto& id : ids) ok = ok && id.is_string() && !id.get_ref<const std::string&>().empty();
    if (!ok) problems.push_back("include_player_ids must be a non-empty array of ids");
  }
  if (body.contains("send_after") && !body["send_after"].is_string()) problems.push_back("send_after must be a text");
  return problems;
}

// The caller must hold mutex_, because the counter is not atomic. The result has the form of a
// version 4 UUID: a fixed 4 opens the third group, and 0x8000 with 14 bits makes the fourth start
// with 8, 9, a or b. The counter starts at 0 in each RestPeer, so the sequence of ids repeats from
// run to run. The 36 characters and the closing zero fit into 40 bytes.
std::string RestPeer::newId() {
  std::uint64_t a = splitmix64(++idCounter_);
  std::uint64_t b = splitmix64(a);
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0x0fff),
                static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3fff)),
                static_cast<unsigned long long>(b & 0xffffffffffffull));
  return text;
}

void RestPeer::record(const httplib::Request& req) {
  recordedOnThisThread = true;
  Json headers = Json::object();
  for (const auto& [name, value] : req.headers) {
    if (isAddedByServer(name)) continue;
    // A client may send a header more than once; the values are joined with ", " so that none is
    // lost.
    if (headers.contains(name)) headers[name] = headers[name].get<std::string>() + ", " + value;
    else headers[name] = value;
  }
  // Cut from the raw target, so the query keeps its order and escapes; "/a?b=1" gives "b=1".
  auto question = req.target.find('?');
  Json entry = {{"method", req.method},
                {"path", req.path},
                {"query", question == std::string::npos ? "" : req.target.substr(question + 1)},
                {"headers", headers},
                {"body", req.body}};
  // mutex_ is not recursive, so a handler must call record before it takes the lock itself, or it
  // would deadlock.
  std::lock_guard lock(mutex_);
  if (recordFile_.is_open()) {
    // A body may hold bytes that are not UTF-8; they are replaced, where a strict dump would
    // throw. Line breaks inside strings are escaped, so each entry stays on one line.
    recordFile_ << entry.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    recordFile_.flush();
  }
  // Drops the oldest entry, so the list stays at 10000; the record file is not trimmed.
  if (recorded_.size() >= kMaxRecorded) recorded_.erase(recorded_.begin());
  recorded_.push_back(std::move(entry));
}

void RestPeer::addRoutes() {
  // Each request is recorded before its answer goes out (so a client that reads the record next always
  // finds it) and after its body has been read: by its handler, or by the error handler when no route
  // took it.
  http_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    // Worker threads serve many requests, so a mark left by the previous one would keep the error
    // handler from recording this one.
    recordedOnThisThread = false;
    return httplib::Server::HandlerResponse::Unhandled;
  });

  http_->Post(kNotificationsPath, [this](const httplib::Request& req, httplib::Response& res) {
    record(req);
    // The false turns exceptions off; broken JSON comes back as a discarded value.
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded()) return answer(res, 400, errors({"the body is not valid JSON"}));
    Json problems = requestErrors(body);
    if (!problems.empty()) return answer(res, 400, Json{{"errors", problems}});
    // Held over both newId and the insertion, since they touch the shared counter and map.
    std::lock_guard lock(mutex_);
    std::string id = newId();
    scheduled_[id] = body["app_id"].get<std::string>();
    answer(res, 200, Json{{"id", id}, {"recipients", 1}});
  });

  http_->Delete(std::string(kNotificationsPath) + "/([^/]+)", [this](const httplib::Request& req, httplib::Response& res) {
    record(req);
    if (!req.has_param("app_id") || req.get_param_value("app_id").empty()) {
      return answer(res, 400, errors({"app_id is missing"}));
    }
    std::lock_guard lock(mutex_);
    auto it = scheduled_.find(req.matches[1]);
    // A wrong app id gets the same 404 as an unknown id and leaves the entry in place. Deleting an
    // id twice also ends here, as the first deletion erased it.
    if (it == scheduled_.end() || it->second != req.get_param_value("app_id")) {
      return answer(res, 404, errors({"Notification not found"}));
    }
    scheduled_.erase(it);
    answer(res, 200, Json{{"success", true}});
  });

  // Does not call record, so reading the record does not add to it.
  http_->Get("/recorded", [this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    res.set_content(recorded_.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
  });

  http_->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
    // httplib also calls this for error answers set by the handlers above, which have recorded the
    // request already; the check avoids a second entry.
    if (!recordedOnThisThread) record(req);
    // A body set by a handler is kept; only an empty one is filled in.
    if (res.body.empty()) answer(res, res.status, errors({res.status == 404 ? "Not found" : "Bad request"}));
  });
}

}  // namespace qm
