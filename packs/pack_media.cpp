// Pack media: the placeholder stands in for a poster that has not arrived.
#include "packs/pack_media.h"

#include "adventure/season_pictures.h"
#include "content/stream_video.h"
#include "content/video_loader.h"
#include "platform/engine.h"

namespace qm {

TexturePtr packPoster(Engine& engine, const Pack& pack) {
  if (pack.poster) return pack.poster;
  const std::string name = pack.posterPlaceholderName.empty() ? Pack::kPlaceholderPosterName : pack.posterPlaceholderName;
  return engine.images().asset(name);
}

void showPackPoster(Engine& engine, Element* frame, const Pack& pack) { fillWithPicture(frame, packPoster(engine, pack)); }

void playPackVideo(Engine&, const PackPtr& pack, bool isBigVideo, PackCard* card, Element* surface, bool finishing) {
  if (!pack || !surface) return;
  auto* video = surface->getComponent<StreamVideo>();
  if (!video) video = &surface->addComponent<StreamVideo>();
  video->StartPlayVideo(*pack, isBigVideo, card, finishing);
}

void forgetPackVideoCard(Engine& engine, PackCard* card) { VideoLoader::forgetCard(engine, card); }

}  // namespace qm
