// Routes of the content server and the delivery of answers with the faults a request drew.
#include "tools/content_server/content_server.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/log.h"
#include "tools/content_server/content_api.h"

namespace qm {
namespace {

// Answers the game's requests over HTTP from a content tree loaded beforehand, and damages some
// answers on purpose. bind() takes the port, fixes the URL layout and registers the routes, and
// must succeed before run() blocks in the listen loop. A matched request draws its faults, a
// builder makes an Answer from the tree or from disk, and deliver() applies the faults and writes
// the response. Handlers run on worker threads and share the tree and the layout, which stay
// unchanged after bind(), besides the fault picker and the atomic counters for daily resets and
// junk kinds.
std::string regexEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

// The function-local mutex is shared by all callers, so lines from worker threads do not
// interleave. Direct logLine calls, as in main, do not take it.
void logLineLocked(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  logLine(line);
}

// options_ is declared before faults_, so the picker reads shares and seed from the member that is
// already filled, not from the moved-from parameter.
ContentServer::ContentServer(ContentTree tree, ContentServerOptions options)
    : tree_(std::move(tree)),
      options_(std::move(options)),
      http_(std::make_unique<httplib::Server>()),
      faults_(std::make_unique<FaultPicker>(options_.faults, options_.seed)) {
  // Set before the socket is bound (accepted sockets inherit it): without it, Nagle's algorithm
  // holds each kept-alive answer back by about 40 ms.
  http_->set_tcp_nodelay(true);
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// complete type to delete it.
ContentServer::~ContentServer() = default;

// The order of steps matters: the default base needs the port that was really bound, and layout_
// must be final before addRoutes() builds its mount path into the patterns. Call it once, as each
// successful call registers the routes.
int ContentServer::bind(std::string* error) {
  // A base given up front is checked before the port is taken, so a bad one leaves no socket behind.
  if (options_.base) {
    auto layout = makeUrlLayout(*options_.base, error);
    if (!layout) return -1;
    layout_ = *layout;
  }
  int port = options_.port;
  if (port == 0) {
    port = http_->bind_to_any_port(options_.host);
  } else if (!http_->bind_to_port(options_.host, port)) {
    port = -1;
  }
  if (port < 0) {
    if (error) *error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    return -1;
  }
  if (!options_.base) {
    auto layout = makeUrlLayout(baseForAddress(options_.host, port), error);
    if (!layout) return -1;
    layout_ = *layout;
  }
  options_.port = port;
  addRoutes();
  return port;
}

void ContentServer::run() { http_->listen_after_bind(); }

void ContentServer::stop() { http_->stop(); }

// Both refusals return status 404, which deliver() leaves undamaged apart from the slow and 500
// faults. The name has been percent-decoded by httplib, so the check sees the same text that is
// joined to the folder path.
ContentServer::Answer ContentServer::fileAnswer(const std::string& name, const std::string& target) const {
  Answer answer;
  answer.json = false;
  answer.contentType = "text/plain";
  if (!isPlainFileName(name)) {
    logLineLocked("content server: refused file name \"" + printable(name) + "\" in " + printable(target));
    answer.status = 404;
    answer.body = "Not found\n";
    return answer;
  }
  std::error_code ec;
  std::string path = tree_.filePath(name);
  std::ifstream in(path, std::ios::binary);
  // The stream alone is not enough of a test, since opening a directory for reading can succeed on
  // Linux. The error_code overload turns a failed lookup into a 404 instead of an exception.
  if (!std::filesystem::is_regular_file(path, ec) || !in) {
    answer.status = 404;
    answer.body = "Not found\n";
    return answer;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  answer.body = bytes.str();
  answer.contentType = contentTypeFor(name);
  return answer;
}

// Works in stages: delay, replacement by a 500, damage to the body, then the way the body is sent.
// `applied` collects only the faults that took effect, so badjson drawn for a file request does
// not show up in X-Faults.
void ContentServer::deliver(const FaultSet& faults, Answer answer, httplib::Response& res) const {
  FaultSet applied;
  if (faults.slow) {
    applied.slow = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSlowAnswerMs));
  }
  if (faults.http500) {
    applied.http500 = true;
    // The new Answer has status 500 and hostile false, so the later body and transfer faults are
    // skipped; only slow can be reported together with 500.
    answer = Answer{500, "Internal Server Error\n", "text/plain", false, false};
  }
  applied.hostile = answer.hostile;
  if (answer.status == 200 && answer.json && faults.badjson) {
    applied.badjson = true;
    answer.body = malformJson(answer.body);
  }
  if (answer.status == 200 && answer.json && faults.deepjson) {
    applied.deepjson = true;
    answer.body = std::string(kDeepJsonLevels, '[') + std::string(kDeepJsonLevels, ']');
  }
  bool cutWithoutLength = false;
  if (answer.status == 200 && !answer.json && faults.junk) {
    applied.junk = true;
    // Each kind of junk in turn, so a short run meets all four.
    switch (junkTurn_++ % 4) {
      case 0: answer.body.clear(); break;
      case 1: answer.body = "<!DOCTYPE html><html><body><h1>503 Service Unavailable</h1></body></html>\n"; break;
      case 2:
        for (char& c : answer.body) c = static_cast<char>(c * 31 + 7);
        // Since 31 is odd, the mapping modulo 256 is one-to-one and the length stays the same: 'A'
        // (65) gives 2022, which is stored as byte 230.
        break;
      case 3:
        answer.body.resize(answer.body.size() / 2);
        cutWithoutLength = true;
        break;
    }
  }
  res.status = answer.status;
  // httplib calls the content providers after the handler has returned, so the lambdas share
  // ownership of the body instead of referring to a local.
  auto body = std::make_shared<std::string>(std::move(answer.body));
  const std::size_t half = body->size() / 2;
  if (answer.status == 200 && faults.drop) {
    applied.drop = true;
    // Chunked, so the client has no length to compare with: only the missing last chunk shows the cut.
    res.set_chunked_content_provider(answer.contentType, [body, half](std::size_t offset, httplib::DataSink& sink) {
      // The first call, at offset 0, sends half of the body; the next call arrives with offset
      // equal to half and returns false, which makes httplib abandon the connection. A body of 0
      // or 1 bytes has half 0 and fails at once.
      if (offset > 0 || half == 0) return false;
      return sink.write(body->data(), half);
    });
  } else if (answer.status == 200 && faults.truncate) {
    applied.truncate = true;
    // The full size is announced but only the first half is sent: a 10-byte body promises 10 and
    // delivers 5. An empty body promises 1 byte, so that it too comes up short.
    res.set_content_provider(std::max<std::size_t>(body->size(), 1), answer.contentType,
                             [body, half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset >= half) return false;
                               return sink.write(body->data() + offset, half - offset);
                             });
  } else if (cutWithoutLength) {
    // A complete chunked answer: nothing tells the client the body was cut.
    res.set_chunked_content_provider(answer.contentType, [body](std::size_t offset, httplib::DataSink& sink) {
      if (offset < body->size()) return sink.write(body->data() + offset, body->size() - offset);
      sink.done();
      return true;
    });
  } else {
    res.set_content(*body, answer.contentType);
  }
  std::string names = faultNames(applied);
  if (!names.empty()) res.set_header("X-Faults", names);
}

// Needs layout_ from bind(). The lambdas hold `this` and pointers into tree_, so the server must
// outlive the requests it handles.
void ContentServer::addRoutes() {
  const std::string mount = regexEscape(layout_.mountPath);
  // Every request to a known path draws its faults first, so the draw follows request order.
  auto route = [this, mount](const std::string& pattern, auto build) {
    http_->Get(mount + pattern, [this, build](const httplib::Request& req, httplib::Response& res) {
      FaultSet faults = faults_->next();
      deliver(faults, build(req, faults), res);
    });
  };
  auto json = [](std::string body, bool hostile = false) { return Answer{200, std::move(body), "application/json", true, hostile}; };
  auto notFound = [] { return Answer{404, "Not found\n", "text/plain", false, false}; };

  for (const ListRoute& list : listRoutes(tree_)) {
    // Seasons share the single pattern below, which looks the id up per request and answers 404
    // for an unknown one.
    if (list.path.starts_with(kSeasonPath)) continue;
    const std::vector<std::string>* names = tree_.list(list.key);
    // The listed path ends in a slash, so the added "?" makes that slash optional.
    route(regexEscape(list.path) + "?", [this, names, json](const httplib::Request&, const FaultSet& f) {
      // An empty list has no entry 0 to swap, so it is not marked hostile and X-Faults stays
      // silent about it.
      return json(listAnswer(*names, layout_, f.hostile), f.hostile && !names->empty());
    });
  }
  route(regexEscape(kSeasonPath) + "([^/]*)/?", [this, json, notFound](const httplib::Request& req, const FaultSet& f) {
    const std::vector<std::string>* names = seasonList(tree_, req.matches[1]);
    if (!names) return notFound();
    return json(listAnswer(*names, layout_, f.hostile), f.hostile && !names->empty());
  });
  route(regexEscape(kAuthorsPath), [this, json, notFound](const httplib::Request&, const FaultSet&) {
    return tree_.authors ? json(authorsAnswer(tree_)) : notFound();
  });
  route(regexEscape(kPacksPath), [this, json, notFound](const httplib::Request&, const FaultSet&) {
    return tree_.packs ? json(packsAnswer(tree_, layout_)) : notFound();
  });
  route(regexEscape(kDailyPath) + "/?", [this, json](const httplib::Request&, const FaultSet&) {
    return json(dailyAnswer(tree_, layout_, utcDayNumber(), dailyOffset_.load()));
  });
  route(regexEscape(kResetDailyPath) + "/?", [this, json](const httplib::Request&, const FaultSet&) {
    // The incremented value is kept in a local, so the reported set belongs to this reset even
    // when another one runs at the same time.
    std::int64_t offset = ++dailyOffset_;
    Json answer = {{"reset", true}};
    if (!tree_.dailySets.empty()) answer["set"] = dailySetIndex(utcDayNumber(), offset, tree_.dailySets.size());
    return json(answer.dump());
  });
  route(regexEscape(kCheckCodePath) + "(.*)", [this, json](const httplib::Request& req, const FaultSet&) {
    // httplib hands over the path percent-decoded, so the code arrives as the player typed it.
    return json(codeAnswer(tree_, req.matches[1]));
  });
  // Any padding is accepted, so URLs listed under another base length still resolve.
  for (const char* segment : {"f_*/(.*)", "d_*/(.*)"}) {
    route(segment, [this](const httplib::Request& req, const FaultSet&) { return fileAnswer(req.matches[1], req.target); });
  }

  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Answers from deliver() that already have a body keep it; the fallback text is for errors
    // raised by httplib itself, such as an unmatched path.
    if (res.body.empty()) {
      res.set_content(res.status == 404 ? "Not found\n" : "Error\n", "text/plain");
    }
  });
  if (options_.verbose) {
    http_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
      std::string line = req.method + " " + printable(req.target) + " " + std::to_string(res.status);
      if (res.has_header("X-Faults")) line += " faults=" + res.get_header_value("X-Faults");
      logLineLocked(line);
    });
  }
  http_->set_keep_alive_max_count(10000);
}

}  // namespace qm
