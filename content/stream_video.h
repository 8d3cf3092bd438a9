// StreamVideo: a pack card's preview video. It plays the pack's video from the app data folder on
// the card's video surface, or, while the file is not on the device, hands the download to the
// URL's VideoLoader and lets the card ask again once the file is saved. The surface shows its
// placeholder until the player has produced a frame, and keeps it when the video cannot be played.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/texture.h"
#include "state/records.h"

namespace qm {

class PackCard;
class VideoPlayer;

class StreamVideo : public Component {
 public:
  const char* className() const override { return "StreamVideo"; }
  Json inspect() const override;
  void onDestroy() override;

  // Plays the big (isBigVideo) or small preview of the pack, or starts its download; the card is
  // told through finishLoadingVideo when a download it asked for is saved, and then calls this
  // again with isFinishing.
  Sequence PlayVideo(Pack packModel, bool isBigVideo, PackCard* packPrefab, bool isFinishing);
  // PlayVideo as this surface's one playback: a run still waiting for its first frame is replaced.
  void StartPlayVideo(const Pack& packModel, bool isBigVideo, PackCard* packPrefab, bool isFinishing = false);
  // Shows the placeholder again and ends the playback.
  void ResetRawImage();

  Element* rawImage = nullptr;            // the surface; this component's element when not set
  VideoPlayer* videoPlayer = nullptr;     // made on the surface when first needed
  bool isPack = true;
  SpritePtr imagePlaceholder;             // taken from the surface when a video is asked for
  const Element* videoLoaderPrefab = nullptr;  // template of the loader object; none: a bare object

 private:
  Element& surface();
  VideoPlayer& player();
  void showVideo();

  PackCard* card_ = nullptr;  // the card this surface last spoke for, forgotten by loaders when it goes
  SequenceHandle playback_ = 0;
  std::string asked_;  // the local name of the video last asked for, for the driver
};

}  // namespace qm
