// What a pack card offers the downloaders that outlive it. The pack and video loaders keep
// across scene changes and tell whichever card asked last, whatever kind of card it is; a card
// that is destroyed first detaches itself from them so a loader never calls a dead card.
#pragma once

namespace qm {

class PackCard {
 public:
  virtual ~PackCard() = default;
  // The pack's pictures are all on the device.
  virtual void finishLoading() {}
  // The preview video (the big one when isBigVideo) is saved and can play.
  virtual void finishLoadingVideo(bool isBigVideo) = 0;
};

}  // namespace qm
