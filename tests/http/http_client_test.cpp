// HttpClient against a real HTTP server on loopback inside the test process.
#include "platform/http/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "platform/log.h"

namespace qm {
namespace {

using namespace std::chrono_literals;

// Runs HttpClient against an httplib server in the same process, through good answers, faults,
// timeouts, offline mode, cancelling and refused addresses. TestServer answers on threads of its
// own and notes under one mutex what reached it, each finished request as a Received. The tests
// drive the client with poll or waitForInFlight and read the server's notes through getters that
// take the lock. A request to /hold stays open until release or a time bound, which lets a test
// act while it is in flight. The last test uses a separate TLS server.
struct Received {
  std::string method, target, body;
  httplib::Headers headers;
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

// Answers a fixed set of paths, some of them faulty, and records what reached it.
class TestServer {
 public:
  // Every route is registered before the listening thread starts. The constructor then waits up to
  // 500 times 2 ms, about one second, for the server to run; if it does not, running() is false
  // and SetUp fails the test.
  TestServer() {
    // A limit below 20 would make the server itself close the connection in
    // SequentialRequestsShareOneConnection.
    svr_.set_keep_alive_max_count(1000);
    svr_.set_tcp_nodelay(true);
    svr_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(mu_);
      // Each open connection comes from a client port of its own, so the number of different ports
      // stands for the number of connections.
      ports_.insert(req.remote_port);
      ++hits_;
      cv_.notify_all();
      // Unhandled lets the request go on to the routes below.
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // Bodies are read only after routing, so what arrived is recorded afterwards.
    svr_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(mu_);
      // This runs before the answer is sent, so a test whose request has finished finds it listed.
      // A request to /hold is counted in hits_ at once but listed here only after its handler
      // returns.
      received_.push_back({req.method, req.target, req.body, req.headers});
    });
    svr_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello, quillmoor", "text/plain");
    });
    svr_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(binaryBody(), "application/octet-stream");
    });
    svr_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status page", "text/plain");
    });
    svr_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
    svr_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    // Promises 1000 bytes, sends 500, then the connection ends.
    svr_.Get("/short", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [](size_t, size_t, httplib::DataSink& sink) {
                                 std::string half(500, 'x');
                                 sink.write(half.data(), half.size());
                                 // Returning false ends the connection with half of the announced
                                 // length still owed.
                                 return false;
                               });
    });
    // A chunked answer whose connection drops after the first chunk.
    svr_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        // The offset is the number of bytes sent so far: 0 on the first call, 4000 on the second,
        // where false drops the connection without the closing chunk.
        if (offset > 0) return false;
        std::string chunk(4000, 'y');
        sink.write(chunk.data(), chunk.size());
        return true;
      });
    });
    // This answer announces its length in a header, while /chunked sends the same bytes without
    // one, so there the client can find an answer too large only by counting what arrives.
    svr_.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'z'), "application/octet-stream");
    });
    svr_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      size_t total = std::stoul(req.matches[1]);
      res.set_chunked_content_provider("application/octet-stream", [total](size_t offset, httplib::DataSink& sink) {
        // For a total of 5001 the calls send five chunks of 1000 and one of 1; the next call finds
        // the offset at the total and writes the closing chunk.
        if (offset >= total) {
          sink.done();
          return true;
        }
        std::string chunk(std::min<size_t>(1000, total - offset), 'z');
        sink.write(chunk.data(), chunk.size());
        return true;
      });
    });
    // Answers only when the test releases it (or after a bound, so a failing test cannot hang).
    svr_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mu_);
      // Never lowered again: it counts the requests that have arrived here, not those still
      // waiting.
      ++holding_;
      cv_.notify_all();
      // The wait gives up the mutex, so other handlers and the getters go on meanwhile. released_
      // stays true, so after a release later requests are answered at once.
      cv_.wait_for(lock, 10s, [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    auto echo = [](const httplib::Request&, httplib::Response& res) { res.set_content("{\"id\":\"n1\"}", "application/json"); };
    svr_.Delete(R"(/api/v1/notifications/.*)", echo);
    svr_.Post("/api/v1/notifications", echo);

    // Binding to a free port before the thread starts means that port_ is set before any request
    // needs it, and that test programs running side by side do not collide.
    port_ = svr_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { svr_.listen_after_bind(); });
    for (int i = 0; i < 500 && !svr_.is_running(); ++i) std::this_thread::sleep_for(2ms);
  }

  ~TestServer() {
    // Must come first: the join waits for running handlers, and one still in /hold would keep it
    // back until its time bound.
    release();
    svr_.stop();
    thread_.join();
  }

  static std::string binaryBody() {
    std::string s(300000, '\0');
    // Each block of 256 bytes holds every byte value once, zero included. The i / 256 term shifts
    // each block by one, so byte 0 is 0 and byte 256 is 1, and a lost or repeated block shows up.
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    return s;
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  bool running() const { return port_ > 0 && svr_.is_running(); }

  void release() {
    std::lock_guard lock(mu_);
    released_ = true;
    cv_.notify_all();
  }
  // Bounded wait for the server to see something; callers poll the client in between.
  void waitForEvent() {
    std::unique_lock lock(mu_);
    // There is no condition to check, so an early wake-up does no harm: the caller polls and tests
    // again.
    cv_.wait_for(lock, 2ms);
  }
  int holding() {
    std::lock_guard lock(mu_);
    return holding_;
  }
  int hits() {
    std::lock_guard lock(mu_);
    return hits_;
  }
  size_t connections() {
    std::lock_guard lock(mu_);
    return ports_.size();
  }
  std::vector<Received> received() {
    std::lock_guard lock(mu_);
    return received_;
  }

 private:
  httplib::Server svr_;
  std::thread thread_;
  int port_ = -1;
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
  int holding_ = 0;
  int hits_ = 0;
  std::set<int> ports_;
  std::vector<Received> received_;
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()); }

  // Polls until pred holds; bounded by an iteration count.
  template <class Pred>
  bool pumpUntil(Pred pred) {
    // With up to 2 ms per round, the waits add up to about four seconds before this gives up.
    for (int i = 0; i < 2000; ++i) {
      client->poll();
      if (pred()) return true;
      server.waitForEvent();
    }
    return false;
  }

  HttpRequestPtr fetch(const std::string& path) {
    // Waits for all requests in flight, not only this one, so a test that keeps another one open
    // must use pumpUntil instead.
    auto r = client->get(server.url(path));
    client->waitForInFlight();
    return r;
  }

  TestServer server;  // declared first: the client closes its connections before the server stops
  std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>();
};

TEST_F(HttpClientTest, AnswersAndFaultsAsTheGameSeesThem) {
  // An error and a status can come together: /short and /cut had already answered 200 when they
  // broke off, and /to-file keeps the 302 whose target was refused. Error pages keep their body,
  // whereas an answer over the limit leaves none.
  struct Case {
    std::string path;
    size_t maxBytes;
    bool isError;
    long status;
    std::string errorPart;  // expected inside errorText
    std::string body;
  };
  const size_t big = HttpClient::kDefaultMaxAnswerBytes;
  const std::vector<Case> cases = {
      {"/text", big, false, 200, "", "hello, quillmoor"},
      {"/redirect", big, false, 200, "", "hello, quillmoor"},
      {"/to-file", big, true, 302, "", ""},
      {"/status/404", big, true, 404, "HTTP/1.1 404 Not Found", "status page"},
      {"/status/500", big, true, 500, "HTTP/1.1 500 Internal Server Error", "status page"},
      {"/short", big, true, 200, "", ""},
      {"/cut", big, true, 200, "", ""},
      {"/sized/1000", 1000, false, 200, "", std::string(1000, 'z')},
      {"/sized/1001", 1000, true, 200, "Answer larger than 1000 bytes", ""},
      {"/chunked/5000", 5000, false, 200, "", std::string(5000, 'z')},
      {"/chunked/5001", 5000, true, 200, "Answer larger than 5000 bytes", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Set anew for each case because they share one client. The limit itself is still allowed:
    // 1000 bytes pass a limit of 1000, and 1001 do not.
    client->setMaxAnswerBytes(c.maxBytes);
    auto r = fetch(c.path);
    EXPECT_TRUE(r->done);
    EXPECT_EQ(r->isError, c.isError);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->errorText.empty(), !c.isError) << r->errorText;
    // An empty errorPart is found in any text, so those cases check only whether there is an error
    // text.
    EXPECT_NE(r->errorText.find(c.errorPart), std::string::npos) << r->errorText;
    EXPECT_EQ(r->text(), c.body);
  }
  EXPECT_EQ(client->inFlight(), 0u);
}

TEST_F(HttpClientTest, BytesArriveUnchanged) {
  auto r = fetch("/bytes");
  ASSERT_FALSE(r->isError) << r->errorText;
  std::string expected = TestServer::binaryBody();
  ASSERT_EQ(r->body.size(), expected.size());
  EXPECT_TRUE(std::equal(r->body.begin(), r->body.end(), reinterpret_cast<const uint8_t*>(expected.data())));
}

TEST_F(HttpClientTest, SlowAnswerEndsAtTheTimeout) {
  client->setTimeoutSeconds(0.3);
  // Empties the log first, so that the two lines counted below come from the two refused values.
  // The 0.3 seconds set before must stay in force, as the elapsed time shows.
  takeLogLines();
  client->setTimeoutSeconds(0);  // would mean "never" to curl
  client->setTimeoutSeconds(-1);
  EXPECT_EQ(takeLogLines().size(), 2u);

  auto started = std::chrono::steady_clock::now();
  auto r = fetch("/hold");
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_TRUE(r->done);
  EXPECT_TRUE(r->isError);
  EXPECT_NE(r->errorText.find("timed out"), std::string::npos) << r->errorText;
  EXPECT_GE(elapsed, 0.25);
  // Far below the ten seconds after which /hold answers by itself, so only the timeout can have
  // ended the request.
  EXPECT_LT(elapsed, 3.0);
  EXPECT_EQ(server.holding(), 1);
}

TEST_F(HttpClientTest, OfflineFailsAtOnceWithoutTouchingTheNetwork) {
  EXPECT_TRUE(client->reachable());
  client->setOffline(true);
  EXPECT_FALSE(client->reachable());
  std::vector<HttpRequestPtr> requests = {
      client->get(server.url("/text")),
      client->del(server.url("/api/v1/notifications/n1?app_id=a"), {"Authorization: Basic a2V5"}),
      client->post(server.url("/api/v1/notifications"), "{}", {"Content-Type: application/json"}),
  };
  for (auto& r : requests) {
    EXPECT_TRUE(r->done);  // before any poll
    EXPECT_TRUE(r->isError);
    EXPECT_EQ(r->status, 0);
    // The message is that of a failed name lookup, although a numeric address needs none.
    EXPECT_EQ(r->errorText, "Could not resolve host: 127.0.0.1");
  }
  EXPECT_EQ(client->inFlight(), 0u);
  client->waitForInFlight();
  EXPECT_EQ(server.hits(), 0);

  client->setOffline(false);
  EXPECT_TRUE(client->reachable());
  EXPECT_FALSE(fetch("/text")->isError);
}

TEST_F(HttpClientTest, GoingOfflineEndsRequestsInFlight) {
  auto r = client->get(server.url("/hold"));
  // Once the handler holds the request it is surely in flight; without this wait the client might
  // go offline before anything was sent.
  ASSERT_TRUE(pumpUntil([&] { return server.holding() == 1; }));
  client->setOffline(true);
  // Checked without another poll: setOffline itself must finish the request.
  EXPECT_TRUE(r->done);
  EXPECT_TRUE(r->isError);
  EXPECT_NE(r->errorText.find("Could not resolve host"), std::string::npos);
  EXPECT_EQ(client->inFlight(), 0u);
}

TEST_F(HttpClientTest, CancelledRequestEndsAndLeavesTheClientUsable) {
  auto held = client->get(server.url("/hold"));
  ASSERT_TRUE(pumpUntil([&] { return server.holding() == 1; }));
  client->cancel(held);
  EXPECT_TRUE(held->done);
  EXPECT_TRUE(held->isError);
  EXPECT_EQ(held->errorText, "Request aborted");
  EXPECT_EQ(client->inFlight(), 0u);
  server.release();  // the server's late answer must not reach the cancelled request
  client->waitForInFlight();
  EXPECT_TRUE(held->body.empty());
  // A cancelled request leaves no entry in the transcript.
  EXPECT_TRUE(client->takeTranscript().empty());

  auto ok = fetch("/text");
  EXPECT_EQ(ok->text(), "hello, quillmoor");
  client->cancel(ok);  // finished already: nothing changes
  EXPECT_FALSE(ok->isError);
}

TEST_F(HttpClientTest, RequestNobodyHoldsStillGoesOut) {
  client->del(server.url("/api/v1/notifications/n7?app_id=a"));
  // The returned pointer is already gone, so the client must keep the request alive itself; the
  // outcome can then be read only from the transcript.
  EXPECT_EQ(client->inFlight(), 1u);
  client->waitForInFlight();
  auto got = server.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "DELETE");
  auto t = client->takeTranscript();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].status, 200);
}

TEST_F(HttpClientTest, RequestOutlivesTheClient) {
  auto r = client->get(server.url("/hold"));
  ASSERT_TRUE(pumpUntil([&] { return server.holding() == 1; }));
  // Destroying the client finishes what is in flight. The test's own pointer keeps the request
  // readable afterwards, and the server lets its handler go in its destructor.
  client.reset();
  EXPECT_TRUE(r->done);
  EXPECT_TRUE(r->isError);
  EXPECT_EQ(r->errorText, "Request aborted");
}

TEST_F(HttpClientTest, SequentialRequestsShareOneConnection) {
  for (int i = 0; i < 20; ++i) {
    // Mixes the kinds: 3, 7, 11, 15 and 19 are DELETEs, the other odd numbers get a 404 and the
    // even ones get the text. None of these may cost the connection.
    auto r = i % 4 == 3 ? client->del(server.url("/api/v1/notifications/n" + std::to_string(i)))
                        : client->get(server.url(i % 2 ? "/status/404" : "/text"));
    // Each request ends before the next begins; requests running side by side could need more than
    // one connection.
    client->waitForInFlight();
    ASSERT_TRUE(r->done);
  }
  EXPECT_EQ(server.hits(), 20);
  EXPECT_EQ(server.connections(), 1u);
}

TEST_F(HttpClientTest, TranscriptListsRequestsInFinishingOrder) {
  auto slow = client->get(server.url("/hold"));
  auto fast = client->get(server.url("/text"));
  // Each wait fixes the finishing order: /text, then the 404, then /hold, although /hold was
  // started first.
  ASSERT_TRUE(pumpUntil([&] { return fast->done; }));
  auto missing = client->del(server.url("/status/404"));  // no DELETE route: 404
  ASSERT_TRUE(pumpUntil([&] { return missing->done; }));
  server.release();
  client->waitForInFlight();
  client->setOffline(true);
  // Fails at once while offline, yet is listed as the fourth entry, with status 0.
  client->get(server.url("/text"));

  auto t = client->takeTranscript();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].method, "GET");
  EXPECT_EQ(t[0].url, server.url("/text"));
  EXPECT_EQ(t[0].status, 200);
  EXPECT_EQ(t[1].method, "DELETE");
  EXPECT_EQ(t[1].status, 404);
  EXPECT_EQ(t[2].url, server.url("/hold"));
  EXPECT_EQ(t[2].status, 200);
  EXPECT_EQ(t[3].status, 0);
  // Taking the transcript empties it.
  EXPECT_TRUE(client->takeTranscript().empty());
}

TEST_F(HttpClientTest, DeleteAndPostArriveAsSent) {
  // The zero byte is added as a string of its own because a literal would end there. It shows that
  // the body is sent by its length and not up to the first zero.
  std::string body = "{\"headings\":{\"en\":\"Gift\"},\"contents\":{\"en\":\"Ready\"}," +
                     std::string(1, '\0') + std::string(2000, ' ') + "}";
  auto del = client->del(server.url("/api/v1/notifications/n42?app_id=app-1"), {"Authorization: Basic a2V5"});
  auto post = client->post(server.url("/api/v1/notifications"), body,
                           {"Content-Type: application/json; charset=utf-8", "Authorization: Basic a2V5"});
  client->waitForInFlight();
  EXPECT_FALSE(del->isError) << del->errorText;
  EXPECT_EQ(post->text(), "{\"id\":\"n1\"}");

  auto got = server.received();
  ASSERT_EQ(got.size(), 2u);
  // Both requests were in flight together, so either may have reached the server first.
  if (got[0].method != "DELETE") std::swap(got[0], got[1]);
  EXPECT_EQ(got[0].method, "DELETE");
  EXPECT_EQ(got[0].target, "/api/v1/notifications/n42?app_id=app-1");
  EXPECT_EQ(got[0].header("Authorization"), "Basic a2V5");
  EXPECT_TRUE(got[0].body.empty());
  EXPECT_EQ(got[1].method, "POST");
  EXPECT_EQ(got[1].body, body);
  EXPECT_EQ(got[1].header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(got[1].header("Authorization"), "Basic a2V5");
}

TEST_F(HttpClientTest, HeaderWithLineBreakIsRefused) {
  // The line break would start a second header line on the wire. The request has to end before any
  // poll, and the server must see nothing of it.
  auto r = client->post(server.url("/api/v1/notifications"), "{}",
                        {"Authorization: Basic a2V5\r\nX-Injected: 1"});
  EXPECT_TRUE(r->done);
  EXPECT_TRUE(r->isError);
  EXPECT_EQ(r->errorText.find("a2V5"), std::string::npos);  // a credential never travels in the error
  client->waitForInFlight();
  EXPECT_EQ(server.hits(), 0);
}

// URLs come from server answers; none may read a local file or smuggle a header.
TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
  auto path = std::filesystem::temp_directory_path() / ("qm_http_local_" + std::to_string(::getpid()));
  // The file really exists, so a client that did read file addresses would return its text and
  // fail the test. The temporary stream is closed at the end of this statement, which puts the
  // text on disk before the first request.
  std::ofstream(path) << "local secret";
  // The address with the line break points at the running server, so zero hits shows that it was
  // never sent, not even in a shortened form.
  const std::vector<std::string> urls = {"file://" + path.string(), "ftp://127.0.0.1/", "gopher://127.0.0.1/",
                                         server.url("/text\r\nX-Injected: 1"), ""};
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    auto r = client->get(url);
    client->waitForInFlight();
    EXPECT_TRUE(r->isError);
    EXPECT_TRUE(r->body.empty());
  }
  EXPECT_EQ(server.hits(), 0);
  std::filesystem::remove(path);
}

// A self-signed certificate, made here so no key material is kept in the tree.
struct SelfSigned {
  // Owned by this struct together with the certificate. X509_set_pubkey takes a reference of its
  // own, so the destructor frees both.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  SelfSigned() {
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Valid from now for one hour, so the missing trust is what the client objects to and not an
    // expired date.
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    // The name is the address the client connects to.
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The issuer is the certificate's own subject, which makes it self-signed. Signing comes last
    // because the signature covers all the fields set before it.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

TEST(HttpClientTls, UntrustedCertificateIsRefused) {
  // Declared before the server, so the key and certificate outlive it.
  SelfSigned id;
  httplib::SSLServer svr(id.cert, id.key);
  ASSERT_TRUE(svr.is_valid());
  int hits = 0;
  svr.Get("/text", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content("secret", "text/plain");
  });
  int port = svr.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { svr.listen_after_bind(); });
  for (int i = 0; i < 500 && !svr.is_running(); ++i) std::this_thread::sleep_for(2ms);

  {
    // The inner block destroys the client, and with it its connections, before the server is
    // stopped.
    HttpClient client;
    auto r = client.get("https://127.0.0.1:" + std::to_string(port) + "/text");
    client.waitForInFlight();
    EXPECT_TRUE(r->isError);
    // The word shows that the certificate check ended the request, not a failed connection.
    EXPECT_NE(r->errorText.find("certificate"), std::string::npos) << r->errorText;
    EXPECT_TRUE(r->body.empty());
  }
  svr.stop();
  thread.join();
  // Read only after the join, so the plain int that the handler would change needs no lock. Zero
  // means that the request was never sent over the refused connection.
  EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace qm
