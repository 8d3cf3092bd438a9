// Posters and preview videos on the pack cells and the details window.
#pragma once
#include "platform/sequence.h"
#include "state/records.h"

namespace qm {

class Element;
class Engine;
class PackCard;

// The pack's poster, or the built-in placeholder while it has none.
TexturePtr packPoster(Engine& engine, const Pack& pack);
// Fetches the pack's poster (the big one when `big`) into the app data folder unless it is there,
// and decodes it into the pack; a pack that has it already, or lists none, is left as it is.
Sequence loadPackPoster(Engine& engine, PackPtr pack, bool big);
// Puts an arrived poster on a surface whose video has not shown a frame yet, as its placeholder too.
void showArrivedPoster(Element* surface, const TexturePtr& poster);
// loadPackPoster, then showArrivedPoster on the surface.
Sequence showPosterWhenLoaded(Engine& engine, PackPtr pack, Element* surface);
// The surface shows its video's frames now (not the poster standing in for them).
bool videoShowing(Element* surface);
// Shows the poster in the frame, cut to the frame's shape.
void showPackPoster(Engine& engine, Element* frame, const Pack& pack);
// Starts the pack's preview video (the big one when isBigVideo) on `surface`; the poster stays
// there until the first frame. `finishing`: the file has just arrived, so no second download.
void playPackVideo(Engine& engine, const PackPtr& pack, bool isBigVideo, PackCard* card, Element* surface,
                   bool finishing);
// Ends the surface's video and puts its placeholder back.
void stopPackVideo(Element* surface);
// The card goes away: nothing may call it any more.
void forgetPackVideoCard(Engine& engine, PackCard* card);

}  // namespace qm
