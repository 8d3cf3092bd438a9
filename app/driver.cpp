/*
 * Plays a text script against one game and writes each answer as a line of JSON. A line is split
 * into words and goes through dispatch, which drives the engine directly or passes unknown words
 * on to the subsystems' own commands. The game is made by the first command that needs it; screen,
 * reference-width and seed given before that only change the options it will be built from.
 * Handlers report trouble by throwing, and run turns that into an error answer and goes on with
 * the next line. Time moves only through the frames that commands ask for.
 */
#include "app/driver.h"

#include "app/command_reader.h"

#include <cmath>
#include <iostream>
#include <sstream>
#include <utility>

#include "app/driver_view.h"
#include "mypictures/my_pictures_driver.h"
#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "services/driver_commands.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_commands.h"

namespace qm {
namespace {

constexpr double kFrame = kCommandFrameSeconds;
// Ten years of 366 days, 316,224,000 seconds: the furthest a single `clock advance` may go.
constexpr double kMaxClockAdvance = 10.0 * 366 * 86400;

// Pixel values as integers when they are whole, so transcripts stay short and stable.
Json number(float v) {
  // Three decimals are kept: 540.0004 becomes the integer 540, while 12.25 stays a fraction.
  float r = std::round(v * 1000) / 1000;
  // NaN fails the equality and infinity the bound, so neither reaches the integer cast, which is
  // undefined for them.
  if (r == std::floor(r) && std::fabs(r) < 1e9) return static_cast<long long>(r);
  return r;
}

class Driver {
 public:
  Driver(std::ostream& out, GameOptions opts) : out_(out), opts_(std::move(opts)) {}
  int exitCode() const { return failed_ ? 1 : 0; }
  bool quit() const { return quit_; }

  // A line without words gives no answer and no error. Every exception a handler throws ends here,
  // prefixed with the command's name, so one bad command does not stop the script.
  void run(const std::string& rawLine) {
    ScriptLine read = readScriptLine(rawLine);
    const std::string& line = read.text;
    const auto& words = read.words;
    if (words.empty()) return;
    try {
      if (!dispatch(words, line)) fail("unknown command: " + quoted(words[0]));
    } catch (const std::exception& ex) {
      fail(quoted(words[0]) + ": " + ex.what());
    }
  }

 private:
  void answer(const Json& j) {
    // Indent -1 keeps the object on one line. The replace handler swaps invalid UTF-8 for the
    // replacement character; the default handler would throw in the middle of an answer.
    out_ << j.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    out_.flush();
  }
  void fail(const std::string& msg) {
    // Never cleared again, so one failed command makes the exit code 1 even if all later ones
    // succeed.
    failed_ = true;
    answer(Json{{"error", msg}});
  }
  // Stores the game only once it reports ok, so a non-null game_ is a working one. On failure
  // quit_ is set before the throw: run still writes the error, then runScript's loop stops.
  Game& game() {
    if (!game_) {
      auto game = std::make_unique<Game>(opts_);
      if (!game->ok()) {
        // A game without its store cannot take another command: this error ends the run.
        quit_ = true;
        throw std::runtime_error(game->error());
      }
      game_ = std::move(game);
    }
    return *game_;
  }
  void frames(long n) {
    for (long i = 0; i < n; ++i) game().frame(kFrame);
  }
  Element& element(const std::string& name) {
    auto* e = game().engine().tryFind(name);
    if (!e) throw std::runtime_error("no element named \"" + name + "\"");
    return *e;
  }
  // The command itself is w[0], so n arguments mean n + 1 words: `screen 1080` has two words where
  // three are needed. Extra words are let through.
  void needArgs(const std::vector<std::string>& w, size_t n) {
    if (w.size() < n + 1) throw std::runtime_error("expects " + std::to_string(n) + " arguments");
  }

  // False means that no handler knows the command; a known command that goes wrong throws instead.
  // Handlers use the split words, but free text such as typed text or a file path is taken from
  // the line with restAfter.
  bool dispatch(const std::vector<std::string>& w, const std::string& line) {
    const std::string& cmd = w[0];
    if (cmd == "screen") {
      needArgs(w, 2);
      opts_.screenW = static_cast<int>(wholeArg(w[1], "W", 1, 16384));
      opts_.screenH = static_cast<int>(wholeArg(w[2], "H", 1, 16384));
      // Tests game_ rather than calling game(), so that setting an option does not create the
      // game. Without one, the constructor picks the value up from opts_.
      if (game_) game_->engine().setScreenSize(opts_.screenW, opts_.screenH);
    } else if (cmd == "reference-width") {
      needArgs(w, 1);
      opts_.referenceWidth = static_cast<float>(numberArg(w[1], "N", 1, 100000));
      if (game_) game_->engine().setReferenceWidth(opts_.referenceWidth);
    } else if (cmd == "seed") {
      needArgs(w, 1);
      opts_.seed = seedArg(w[1]);
      if (game_) game_->engine().random().setSeed(opts_.seed);
    } else if (cmd == "network") {
      needArgs(w, 1);
      if (w[1] != "online" && w[1] != "offline") throw std::runtime_error("online or offline");
      game().http().setOffline(w[1] == "offline");
    } else if (cmd == "start") {
      game().start();
    } else if (cmd == "scene") {
      needArgs(w, 1);
      if (!game().engine().loadScene(w[1])) throw std::runtime_error("no scene named \"" + w[1] + "\"");
    } else if (cmd == "wait") {
      needArgs(w, 1);
      frames(framesFor(w[1], "SECONDS"));
    } else if (cmd == "frames") {
      needArgs(w, 1);
      // The limit is the longest command time expressed in frames. lround keeps a quotient that
      // falls just below a whole number from losing a frame.
      frames(static_cast<long>(wholeArg(w[1], "N", 0, std::lround(kMaxCommandSeconds / kFrame))));
    } else if (cmd == "press" || cmd == "move" || cmd == "release") {
      needArgs(w, 2);
      float x = static_cast<float>(numberArg(w[1], "X", -kMaxCoordinate, kMaxCoordinate));
      float y = static_cast<float>(numberArg(w[2], "Y", -kMaxCoordinate, kMaxCoordinate));
      auto& e = game().engine();
      if (cmd == "press") e.pointerPress(x, y);
      if (cmd == "move") e.pointerMove(x, y);
      if (cmd == "release") e.pointerRelease(x, y);
      frames(1);  // each pointer command is one frame, so its effect is visible to the next query
    } else if (cmd == "drag") {
      needArgs(w, 5);
      float x1 = static_cast<float>(numberArg(w[1], "X1", -kMaxCoordinate, kMaxCoordinate));
      float y1 = static_cast<float>(numberArg(w[2], "Y1", -kMaxCoordinate, kMaxCoordinate));
      float x2 = static_cast<float>(numberArg(w[3], "X2", -kMaxCoordinate, kMaxCoordinate));
      float y2 = static_cast<float>(numberArg(w[4], "Y2", -kMaxCoordinate, kMaxCoordinate));
      // At least one step, so a drag of zero seconds still moves to its end and the division by n
      // below is valid.
      long n = std::max(1L, framesFor(w[5], "SECONDS"));
      auto& e = game().engine();
      e.pointerPress(x1, y1);
      frames(1);
      // Counting from 1 to n makes the last move land on the end point: from x 100 to 300 in 4
      // steps gives 150, 200, 250, 300. With the press and the release the drag takes n + 2
      // frames.
      for (long i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        e.pointerMove(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        frames(1);
      }
      e.pointerRelease(x2, y2);
      frames(1);
    } else if (cmd == "tap") {
      needArgs(w, 1);
      Element& el = element(w[1]);
      if (!el.activeInHierarchy()) throw std::runtime_error("\"" + w[1] + "\" is not active");
      // The centre is copied before the press, so the release uses the same point even if the
      // frame between them moves the element. The engine receives only coordinates, not the
      // element.
      Vec2 c = el.screenCenter();
      auto& e = game().engine();
      e.pointerPress(c.x, c.y);
      frames(1);
      e.pointerRelease(c.x, c.y);
      frames(1);
    } else if (cmd == "elements") {
      answer(describeElements(game().engine()));
    } else if (cmd == "type") {
      needArgs(w, 2);
      typeIntoField(game().engine(), element(w[1]), restAfter(line, 2));
      frames(1);
    } else if (cmd == "key") {
      needArgs(w, 1);
      if (!pressKeyNamed(game().engine(), w[1])) throw std::runtime_error("enter, backspace or escape");
      frames(1);
    } else if (cmd == "get") {
      needArgs(w, 1);
      answer(describe(element(w[1])));
    } else if (cmd == "inspect") {
      needArgs(w, 1);
      Component* c = game().engine().findComponentByClass(w[1]);
      if (!c) throw std::runtime_error("no live " + w[1]);
      Json j = Json{{"class", w[1]}};
      Json fields = c->inspect();
      // Fields are merged beside "class"; a result that is not an object leaves just the class
      // name.
      if (fields.is_object())
        for (auto& [k, v] : fields.items()) j[k] = v;
      answer(j);
    } else if (cmd == "state") {
      needArgs(w, 1);
      // The word `set` is always read as the subcommand here, so it cannot be queried as a field
      // name.
      if (w[1] == "set") {
        needArgs(w, 3);
        std::string why;
        auto value = parseJson(restAfter(line, 3), &why);
        if (!value) throw std::runtime_error(why);
        std::string err;
        if (!setGlobalField(w[2], *value, &err)) throw std::runtime_error(err);
        // Reads the field back after the write, so the answer shows the value now held.
        answerState(w[2]);
      } else {
        answerState(w[1]);
      }
    } else if (cmd == "store") {
      std::vector<std::string> words = w;
      // Joins everything from the fifth word on into one, so a value with spaces arrives as a
      // single argument: seven words become five.
      if (words.size() >= 5 && words[1] == "set") {
        words.resize(4);
        words.push_back(restAfter(line, 4));
      }
      std::string err;
      auto result = runStoreCommand(game().prefs(), words, &err);
      // No error and no result is a silent success.
      if (!err.empty()) throw std::runtime_error(err);
      if (result) answer(*result);
    } else if (cmd == "log") {
      answer(Json{{"log", takeLogLines()}});
    } else if (cmd == "sounds") {
      answer(Json{{"sounds", game().engine().takeSounds()}});
    } else if (cmd == "vibrations") {
      answer(Json{{"vibrations", game().engine().takeVibrations()}});
    } else if (cmd == "opened") {
      // Addresses handed to the system opener ("mailto:"), since the last such query.
      answer(Json{{"opened", std::exchange(game().engine().openedUrls, {})}});
    } else if (cmd == "http") {
      Json list = Json::array();
      for (auto& t : game().http().takeTranscript())
        list.push_back(Json{{"method", t.method}, {"url", t.url}, {"status", t.status}});
      answer(Json{{"http", list}});
    } else if (cmd == "screenshot") {
      needArgs(w, 1);
      auto* r = game().renderer();
      if (!r) throw std::runtime_error("no renderer in this build");
      if (!r->saveScreenshot(game().engine(), restAfter(line, 1))) throw std::runtime_error("could not save");
    } else if (cmd == "clock") {
      clockCommand(w);
    } else if (cmd == "quit") {
      quit_ = true;
    } else {
      return extraCommand(w, line);
    }
    return true;
  }

  // `clock` answers the local time; `clock set TIME` and `clock advance SECONDS` move it.
  void clockCommand(const std::vector<std::string>& w) {
    // The cast gives null for any other kind of clock. Plain `clock` still answers then; only
    // moving it is refused.
    auto* manual = dynamic_cast<ManualClock*>(&game().engine().clock());
    if (w.size() >= 2 && !manual) throw std::runtime_error("this clock cannot be moved");
    if (w.size() >= 2 && w[1] == "set") {
      needArgs(w, 2);
      auto t = parseLocalTime(w[2]);
      if (!t) throw std::runtime_error("expects a time like 2026-05-02T11:59:00+03:00");
      manual->set(*t);
    } else if (w.size() >= 2 && w[1] == "advance") {
      needArgs(w, 2);
      // The lower limit of 0 means that advance cannot turn time back.
      manual->advance(numberArg(w[2], "SECONDS", 0, kMaxClockAdvance));
    } else if (w.size() >= 2) {
      throw std::runtime_error("set TIME or advance SECONDS");
    } else {
      answer(Json{{"clock", formatLocalTime(game().engine().clock().localNow())}});
    }
  }

  void answerState(const std::string& field) {
    auto v = getGlobalField(field);
    if (!v) throw std::runtime_error("no global field \"" + field + "\"");
    answer(Json{{"field", field}, {"value", *v}});
  }

  // x and y are the centre, the point `tap` presses, whereas `elements` lists the rectangle's own
  // x and y. Text, value and sprite are null when absent, so the keys are the same for every
  // element.
  Json describe(Element& e) {
    Rect r = e.screenRect();
    Vec2 c = e.screenCenter();
    Json j{{"name", e.name()},
           {"active", e.activeInHierarchy()},
           {"x", number(c.x)},
           {"y", number(c.y)},
           {"w", number(r.w)},
           {"h", number(r.h)},
           {"opacity", number(e.effectiveOpacity())}};
    j["text"] = e.text ? Json(e.text->text) : Json(nullptr);
    j["value"] = e.slider ? number(e.slider->value) : Json(nullptr);
    j["sprite"] = e.sprite() && e.sprite()->texture ? Json(e.sprite()->texture->name) : Json(nullptr);
    return j;
  }

  // Commands that later subsystems add (events and the like) hook in here.
  bool extraCommand(const std::vector<std::string>& w, const std::string& line) {
    // An empty optional means the command is not theirs, and the services are asked next. An empty
    // object is success without an answer line. The callback lets the command run frames of its
    // own.
    if (auto mine = myPicturesDriverCommand(game().engine(), w, restAfter(line, 1), [this] { frames(1); })) {
      if (mine->contains("error")) throw std::runtime_error((*mine)["error"].get<std::string>());
      if (!mine->empty()) answer(*mine);
      return true;
    }
    auto result = servicesDriverCommand(game().engine(), w);
    if (!result) return false;
    if (result->contains("error")) throw std::runtime_error((*result)["error"].get<std::string>());
    answer(*result);
    return true;
  }

  std::ostream& out_;
  GameOptions opts_;
  std::unique_ptr<Game> game_;
  bool failed_ = false;
  // Set by `quit` and by a game that could not be made.
  bool quit_ = false;
};

}  // namespace

// quit is tested before getline, so after `quit` nothing more is read from the input. The driver
// is local: its game is destroyed, and the store saved, before this returns.
int runScript(std::istream& in, std::ostream& out, GameOptions options) {
  Driver d(out, std::move(options));
  std::string line;
  while (!d.quit() && std::getline(in, line)) d.run(line);
  return d.exitCode();
}

}  // namespace qm
