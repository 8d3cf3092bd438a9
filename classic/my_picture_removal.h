// MyPictureRemoval: the pause window's button that removes a picture of the player's own from
// "My pictures". It shows only while one of those is playing; the first press asks again, the
// second forgets the picture (files, best scores, favourite mark), takes it out of the running
// pool and plays the next picture.
#pragma once
#include <string>

#include "platform/component.h"

namespace qm {

class MyPictureRemoval : public Component {
 public:
  static constexpr const char* kCaption = "REMOVE PICTURE";
  static constexpr const char* kAskAgain = "TAP AGAIN TO REMOVE";

  const char* className() const override { return "MyPictureRemoval"; }
  Json inspect() const override;
  void update() override;
  void OnPress();

  Element* removeButton = nullptr;  // the button's holder, shown or hidden
  Element* caption = nullptr;
  float rowHeight = 170;  // what the card gives the button's row; it is built with the row

 private:
  void fitCard(bool withRow);
  std::string armedFor_;  // the picture the first press was for
  bool withRow_ = true;
};

}  // namespace qm
