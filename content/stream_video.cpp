// StreamVideo: the loader by URL, the file, the player, the first frame.
#include "content/stream_video.h"

#include "content/level_files.h"
#include "content/video_loader.h"
#include "platform/engine.h"
#include "platform/video_player.h"

namespace qm {

Json StreamVideo::inspect() const {
  Json j{{"isPack", isPack}, {"surface", rawImage ? rawImage->name() : element().name()}, {"video", asked_},
          {"showsVideo", false}, {"frame", 0}};
  if (videoPlayer) {
    j["frame"] = videoPlayer->frame();
    j["showsVideo"] = rawImage && rawImage->sprite() && rawImage->sprite()->texture == videoPlayer->texture();
  }
  return j;
}

void StreamVideo::onDestroy() {
  // The card this surface belongs to goes with it; no loader may call it afterwards.
  VideoLoader::forgetCard(engine(), card_);
  card_ = nullptr;
}

Element& StreamVideo::surface() {
  if (!rawImage) rawImage = &element();
  return *rawImage;
}

VideoPlayer& StreamVideo::player() {
  if (!videoPlayer) {
    videoPlayer = surface().getComponent<VideoPlayer>();
    if (!videoPlayer) videoPlayer = &surface().addComponent<VideoPlayer>();
  }
  return *videoPlayer;
}

void StreamVideo::StartPlayVideo(const Pack& packModel, bool isBigVideo, PackCard* packPrefab, bool isFinishing) {
  stopSequence(playback_);
  playback_ = startSequence(PlayVideo(packModel, isBigVideo, packPrefab, isFinishing));
}

Sequence StreamVideo::PlayVideo(Pack packModel, bool isBigVideo, PackCard* packPrefab, bool isFinishing) {
  Engine& e = engine();
  const std::string url = isBigVideo ? packModel.promoVideoUrl : packModel.promoVideoMinUrl;
  Element& s = surface();
  // A surface shown for another pack (the details window) must not go on with the last video.
  if (videoPlayer) videoPlayer->stop();
  // What the surface shows when the video is asked for (the poster) stands until its first frame.
  const SpritePtr& shown = s.sprite();
  if (shown && !(videoPlayer && shown->texture == videoPlayer->texture())) imagePlaceholder = shown;
  asked_ = url.size() > kFileUrlPrefixLength ? url.substr(kFileUrlPrefixLength) : std::string();
  if (url.empty()) co_return;
  if (packPrefab) card_ = packPrefab;
  VideoLoader* loader = VideoLoader::find(e, url);
  if (loader && !isFinishing) {
    loader->packPrefab = packPrefab;
    co_return;
  }
  const std::string name = fileNameFromUrl(url);
  if (name.empty()) co_return;
  if (!e.appData().exists(name)) {
    if (loader) {
      loader->packPrefab = packPrefab;
      co_return;
    }
    VideoLoader::create(e, url, videoLoaderPrefab).StartLoadPackVideo(packModel, packPrefab, isBigVideo);
    co_return;
  }
  const std::string path = e.appData().pathOf(name);
  if (path.empty()) co_return;
  VideoPlayer& p = player();
  p.url = path;
  // The player starts with its first frame, however long preparing takes.
  p.prepare();
  p.play();
  VideoPlayer* watched = &p;
  co_await until([watched] { return watched->frame() > 0 || watched->failed(); });
  if (watched->frame() > 0) showVideo();
}

void StreamVideo::showVideo() {
  Element& s = surface();
  const TexturePtr& t = videoPlayer->texture();
  // The video keeps its aspect and covers the surface, as the poster before it does: a wider video
  // fills the height and loses its sides, a taller one fills the width and loses top and bottom.
  const float surfaceAspect = s.size().y > 0 ? s.size().x / s.size().y : 1.f;
  const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
  Rect shown{0, 0, w, h};
  if (w / h > surfaceAspect) {
    shown.w = h * surfaceAspect;
    shown.x = (w - shown.w) * 0.5f;
  } else {
    shown.h = w / surfaceAspect;
    shown.y = (h - shown.h) * 0.5f;
  }
  s.setSprite(Sprite::cut(t, shown));
  s.preserveAspect = false;
}

void StreamVideo::ResetRawImage() {
  stopSequence(playback_);
  if (videoPlayer) videoPlayer->stop();
  surface().setSprite(imagePlaceholder);
}

}  // namespace qm
