// The engine: scenes, the frame loop and its clock, input routing, the camera, and the services
// (random, files, images, audio, store, HTTP) that controllers reach through their component.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/element.h"
#include "platform/scene_id.h"
#include "platform/text_input.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/json.h"
#include "platform/random.h"
#include "platform/settings.h"

namespace qm {

class Store;
class HttpClient;

enum class Vibration { Light, Pop, Refusal, Long };
const char* vibrationName(Vibration v);

// A scene load that completes on a later frame.
struct SceneLoad {
  std::string name;
  bool isDone = false;
  int framesLeft = 1;
};

struct SceneInfo {
  std::string name;
  int number = -1;
  std::function<void(Element& root)> build;
};

class Engine {
 public:
  Engine(int screenWidth, int screenHeight, AssetFolder assets, AppDataFolder appData);
  ~Engine();

  // Screen and canvas
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  void setScreenSize(int w, int h);
  float referenceWidth() const { return referenceWidth_; }
  void setReferenceWidth(float w) { referenceWidth_ = w; }
  // Screen pixels per canvas unit.
  float canvasScale() const { return screenW_ / referenceWidth_; }
  // World units per canvas unit.
  float worldPerCanvasUnit() const { return canvasScale() / pixelsPerWorldUnit(); }
  float pixelsPerWorldUnit() const { return screenH_ / (2 * orthoSize_); }
  Vec3 cameraPosition() const { return camera_; }
  void setCameraPosition(Vec3 p) { camera_ = p; }
  Vec3 screenToWorld(Vec3 screen) const;
  Vec3 worldToScreen(Vec3 world) const;

  // Scenes
  void registerScene(SceneInfo info);
  void registerScene(SceneId id, std::function<void(Element& root)> build) {
    registerScene({id.name, id.number, std::move(build)});
  }
  bool hasScene(const std::string& name) const;
  // Opens at the end of the current frame (or at once when no frame is running).
  bool loadScene(const std::string& name);
  bool loadScene(int number);
  std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }
  Element* sceneRoot() const { return scene_.get(); }
  Element& persistentRoot() { return *persistent_; }
  // Keeps the element alive across scene loads.
  void keepAcrossScenes(Element& e);
  // Single-instance rule: when another live component of the same class exists, destroys this
  // component's element and returns false; otherwise keeps it across scenes and returns true.
  bool keepSingleInstance(Component& self);

  // Finding
  Element* tryFind(const std::string& name) const;
  // Logs and throws when the element does not exist.
  Element& find(const std::string& name) const;
  template <class T>
  T* findComponent() const {
    T* found = nullptr;
    forEachLiveElement([&](Element& e) {
      if (!found)
        if (auto* c = e.getComponent<T>()) found = c;
    });
    return found;
  }
  // The first live T whose `flag` is set (the single instance kept across scenes, say), else the
  // first live T.
  template <class T>
  T* findComponentPreferring(bool T::*flag) const {
    T* any = nullptr;
    T* marked = nullptr;
    forEachLiveElement([&](Element& e) {
      if (auto* c = e.getComponent<T>()) {
        if (!any) any = c;
        if (c->*flag && !marked) marked = c;
      }
    });
    return marked ? marked : any;
  }
  Component* findComponentByClass(const std::string& className) const;
  // The component of class T on the element of this name; null when either is missing.
  template <class T>
  T* componentOn(const std::string& name) const {
    Element* e = tryFind(name);
    return e ? e->getComponent<T>() : nullptr;
  }
  void forEachLiveElement(const std::function<void(Element&)>& fn) const;

  // Frame loop
  // One frame of `dtSec` unscaled seconds: input, updates, overlaps, sequences, tweens, then
  // destruction and scene changes at the frame boundary.
  void step(double dtSec);
  uint64_t frameCount() const { return frame_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return dt_; }
  float unscaledDeltaTime() const { return unscaledDt_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  bool inFrame() const { return inFrame_; }

  // Input: the back end queues pointer events; they are delivered at the start of the next frame.
  void pointerPress(float x, float y);
  void pointerMove(float x, float y);
  void pointerRelease(float x, float y);
  bool pointerHeld() const { return held_; }
  bool pointerDownThisFrame() const { return downThisFrame_; }
  bool pointerUpThisFrame() const { return upThisFrame_; }
  Vec2 pointerPosition() const { return pointer_; }
  // Top-most active raycast target under a screen point.
  Element* hitTest(float x, float y) const;
  // Keyboard: typing and keys reach the focused text field at the start of the next frame. A press
  // on a field focuses it; a press elsewhere drops the focus.
  void typeText(const std::string& utf8);
  void pressKey(Key key);
  Element* focusedInput() const { return focused_; }
  void focusInput(Element* field) { focused_ = field && field->input ? field : nullptr; }

  // Services
  Random& random() { return random_; }
  AppDataFolder& appData() { return appData_; }
  AssetFolder& assets() { return assets_; }
  ImageCache& images() { return images_; }
  // "Release images no longer in use".
  int releaseUnusedImages() { return images_.releaseUnused(); }
  AudioDevice& audio() { return *audio_; }
  void setAudioDevice(std::unique_ptr<AudioDevice> d) { audio_ = std::move(d); }
  void vibrate(Vibration v);
  std::vector<std::string> takeVibrations();
  std::vector<std::string> takeSounds();
  void recordSound(const std::string& clip) { sounds_.push_back(clip); }
  Store* storePtr() const { return store_; }
  Store& store() const;
  void setStore(Store* s) { store_ = s; }
  HttpClient* httpPtr() const { return http_; }
  HttpClient& http() const;
  void setHttp(HttpClient* h) { http_ = h; }
  // Local time for date rules; the frame loop moves a manual clock on with each frame.
  Clock& clock() const { return *clock_; }
  void setClock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }
  const Settings& settings() const { return settings_; }
  void setSettings(Settings s) { settings_ = std::move(s); }
  // The window back end nudges the board for a vibration.
  std::function<void(Vibration)> onVibrate;
  // Headless runs wait, bounded, for the worker results a frame shows (video frames), so what a
  // frame shows depends on the simulated time alone. The window never waits.
  bool waitForWorkers = false;
  // Called once per frame before updates (HTTP polling, service flags).
  std::vector<std::function<void()>> frameHooks;
  // The window back end reports the game being hidden (minimised) and shown again.
  std::vector<std::function<void(bool shown)>> visibilityHooks;
  void notifyVisibility(bool shown) {
    for (auto& hook : visibilityHooks) hook(shown);
  }

  // Opens "mailto:" and similar through the system opener (recorded in headless runs).
  std::function<void(const std::string&)> openUrl;
  std::vector<std::string> openedUrls;

 private:
  friend class Element;
  friend class Component;
  void applySceneChange();
  void buildScene(const SceneInfo& info);
  void destroyElementTree(std::unique_ptr<Element> e);
  void awakeTree(Element& e);
  void deliverInput();
  void updateComponents();
  void stepAllSequences();
  void checkOverlaps();
  void stepTweens();
  void collectDestroyed(Element& root);

  int screenW_, screenH_;
  float referenceWidth_ = 1080;
  float orthoSize_;
  Vec3 camera_{};
  std::vector<SceneInfo> scenes_;
  std::string sceneName_;
  std::unique_ptr<Element> scene_;
  std::unique_ptr<Element> persistent_;
  std::string pendingScene_;
  std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
  uint64_t frame_ = 0;
  double time_ = 0, unscaledTime_ = 0;
  float dt_ = 0, unscaledDt_ = 0, timeScale_ = 1;
  bool inFrame_ = false;
  struct QueuedPointer {
    int kind;
    float x, y;
  };
  std::vector<QueuedPointer> pointerQueue_;
  bool held_ = false, downThisFrame_ = false, upThisFrame_ = false;
  Vec2 pointer_{};
  Element* pressed_ = nullptr;
  Element* focused_ = nullptr;
  struct QueuedKey {
    std::string text;  // typed text, or empty for a key
    Key key = Key::Enter;
  };
  std::vector<QueuedKey> keyQueue_;
  void deliverKeys();
  std::vector<std::pair<Element*, Element*>> overlaps_;
  bool destroyPending_ = false;
  Random random_;
  AssetFolder assets_;
  AppDataFolder appData_;
  ImageCache images_;
  std::unique_ptr<AudioDevice> audio_;
  std::vector<std::string> vibrations_, sounds_;
  Store* store_ = nullptr;
  HttpClient* http_ = nullptr;
  Settings settings_;
  std::unique_ptr<Clock> clock_;
};

}  // namespace qm
