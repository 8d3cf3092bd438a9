// Pack media: the placeholder stands in for a poster that has not arrived.
#include "packs/pack_media.h"

#include "adventure/season_pictures.h"
#include "platform/engine.h"

namespace qm {

TexturePtr packPoster(Engine& engine, const Pack& pack) {
  if (pack.poster) return pack.poster;
  const std::string name = pack.posterPlaceholderName.empty() ? Pack::kPlaceholderPosterName : pack.posterPlaceholderName;
  return engine.images().asset(name);
}

void showPackPoster(Engine& engine, Element* frame, const Pack& pack) { fillWithPicture(frame, packPoster(engine, pack)); }

void playPackVideo(Engine&, const PackPtr&, bool, PackCard*, Element*, bool) {}

void forgetPackVideoCard(Engine&, PackCard*) {}

}  // namespace qm
