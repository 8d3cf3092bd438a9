// MyPictureRemoval: asks once, then removes and moves on.
#include "classic/my_picture_removal.h"

#include <algorithm>

#include "board/piece_image_loader.h"
#include "classic/zen_textures_loader.h"
#include "feedback/vibro_handler.h"
#include "mypictures/my_pictures.h"
#include "mypictures/my_pictures_import.h"
#include "platform/element.h"
#include "platform/engine.h"
#include "state/global_state.h"

namespace qm {

namespace {

// An empty result means that no picture of the player's own is playing; the callers use it as
// their test.
std::string currentOwnPicture() {
  const ImageModelPtr& image = StaticFields::currentImage;
  return image && isMyPicture(image->title) ? image->title : std::string();
}

}  // namespace

Json MyPictureRemoval::inspect() const {
  return Json{{"shown", isShown(removeButton)}, {"armedFor", armedFor_}};
}

void MyPictureRemoval::update() {
  const std::string own = currentOwnPicture();
  if (removeButton) removeButton->setActive(!own.empty());
  fitCard(!own.empty());
  // Asked for another picture, or the window closed and opened again: ask afresh.
  if (!armedFor_.empty() && armedFor_ != own) armedFor_.clear();
  if (caption) caption->setText(armedFor_.empty() ? kCaption : kAskAgain);
}

// The card holds the row only while the button shows; the rows keep their place under its top edge.
void MyPictureRemoval::fitCard(bool withRow) {
  // The changes below are added to current sizes and positions, so they may run only when the
  // state flips, or the card would grow at each update.
  if (withRow == withRow_) return;
  withRow_ = withRow;
  // When the row goes, the card loses 170 around its centre and its top edge drops by 85; moving
  // the children down by 85 keeps their distance from it.
  const float delta = withRow ? rowHeight : -rowHeight;
  Element& card = element();
  card.setSize({card.size().x, card.size().y + delta});
  for (auto& child : card.children()) {
    Vec3 p = child->localPosition();
    child->setLocalPosition({p.x, p.y + delta / 2, p.z});
  }
  if (Element* parent = card.parent())
    for (auto& sibling : parent->children())
      if (sibling->name() == card.name() + "Shadow") sibling->setSize({sibling->size().x, sibling->size().y + delta});
}

void MyPictureRemoval::OnPress() {
  Engine& e = engine();
  const std::string own = currentOwnPicture();
  if (own.empty()) return;
  if (armedFor_ != own) {
    vibrateLight(e);
    armedFor_ = own;
    return;
  }
  // Disarmed before the attempt, so after a refusal it again takes two presses.
  armedFor_.clear();
  MyPicturesImport* import = MyPicturesImport::find(e);
  if (!import || !import->RemovePicture(own)) {
    vibrateRefusal(e);
    return;
  }
  vibrateLight(e);
  if (auto* pool = e.findComponent<ZenTexturesLoader>()) {
    auto& names = pool->imagesFilenames;
    // Walks backwards so that an erase does not shift names still to be checked; repeated names
    // all go.
    for (size_t i = names.size(); i-- > 0;)
      if (names[i] == own) {
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
        // Keeps the index on the same entry: with index 5, erasing entry 3 makes it 4.
        if (static_cast<int>(i) < pool->currentIndex) --pool->currentIndex;
      }
  }
  // Comes after the pool is cleaned, so the next picture cannot be the removed one from that list.
  if (auto* level = e.findComponent<PieceImageLoader>()) {
    level->OnResumePress();
    level->HandleSetNewImage();
  }
}

}  // namespace qm
