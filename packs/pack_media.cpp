// Pack media: the placeholder stands in for a poster that has not arrived.
#include "packs/pack_media.h"

#include "adventure/season_pictures.h"
#include "content/content_requests.h"
#include "content/level_files.h"
#include "content/stream_video.h"
#include "content/video_loader.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/video_player.h"

namespace qm {

TexturePtr packPoster(Engine& engine, const Pack& pack) {
  if (pack.poster) return pack.poster;
  const std::string name = pack.posterPlaceholderName.empty() ? Pack::kPlaceholderPosterName : pack.posterPlaceholderName;
  // Decoded behind the frames: the menu builds its pack windows hidden, and a poster arrives before
  // one opens (or is decoded when drawn first).
  return engine.images().assetLater(name);
}

Sequence loadPackPoster(Engine& engine, PackPtr pack, bool big) {
  if (!pack || (big ? pack->bigPoster : pack->poster)) co_return;
  const std::string& url = big ? pack->bigPosterId : pack->posterId;
  if (url.empty()) co_return;
  ListedEntry entry{fileNameFromUrl(url), url, false};
  if (entry.name.empty()) co_return;
  bool there = false;
  const ListedFileSteps steps{[&there] { there = true; },
                              [&engine, &entry, &there](const Bytes& body) {
                                there = engine.appData().write(entry.name, body);
                                if (!there) logLine("pack poster " + entry.name + " could not be saved");
                              },
                              [] {}};  // offline: the placeholder stays until the next visit
  HttpRequestPtr request;
  co_await fetchListedFile(engine, entry, request, steps);
  if (!there) co_return;
  TexturePtr t = engine.images().appData(entry.name);
  if (!t) {
    logLine("pack poster " + entry.name + " is no picture; the placeholder stays");
    co_return;
  }
  if (big)
    pack->SetBigTexture(t);
  else
    pack->SetTexture(t);
}

bool videoShowing(Element* surface) {
  auto* video = surface ? surface->getComponent<StreamVideo>() : nullptr;
  return video && video->videoPlayer && surface->sprite() && surface->sprite()->texture == video->videoPlayer->texture();
}

void showArrivedPoster(Element* surface, const TexturePtr& poster) {
  if (!surface || !poster) return;
  auto* video = surface->getComponent<StreamVideo>();
  const bool playing = videoShowing(surface);
  SpritePtr shown = surface->sprite();
  fillWithPicture(surface, poster);
  if (video) video->imagePlaceholder = surface->sprite();
  // A playing video keeps the surface; the poster waits as its placeholder.
  if (playing) surface->setSprite(shown);
}

Sequence showPosterWhenLoaded(Engine& engine, PackPtr pack, Element* surface) {
  co_await loadPackPoster(engine, pack, false);
  if (pack && pack->poster) showArrivedPoster(surface, pack->poster);
}

void showPackPoster(Engine& engine, Element* frame, const Pack& pack) { fillWithPicture(frame, packPoster(engine, pack)); }

void playPackVideo(Engine&, const PackPtr& pack, bool isBigVideo, PackCard* card, Element* surface, bool finishing) {
  if (!pack || !surface) return;
  auto* video = surface->getComponent<StreamVideo>();
  // The video takes what the surface shows now (the poster just put there) as its placeholder.
  if (!video) video = &surface->addComponent<StreamVideo>();
  video->StartPlayVideo(*pack, isBigVideo, card, finishing);
}

void stopPackVideo(Element* surface) {
  if (!surface) return;
  if (auto* video = surface->getComponent<StreamVideo>()) video->ResetRawImage();
}

void forgetPackVideoCard(Engine& engine, PackCard* card) { VideoLoader::forgetCard(engine, card); }

}  // namespace qm
