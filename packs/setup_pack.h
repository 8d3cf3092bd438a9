// One cell of the pack catalogue: poster and preview video, title, description, price, and the
// download progress while the pack's pictures come in. Pressed, it opens the details window or,
// for an owned pack, plays it.
#pragma once
#include <string>

#include "content/pack_card.h"
#include "platform/component.h"
#include "platform/http/http_client.h"
#include "state/records.h"

namespace qm {

class Element;
class PackLoader;

class SetupPack : public Component, public PackCard {
 public:
  const char* className() const override { return "SetupPack"; }
  Json inspect() const override;
  void update() override;
  void onDestroy() override;

  void setupImage(const PackPtr& pack, Element* PurchasePackWindow, Element* PurchaseProcessScreen, Element* newPacks);
  void OnPressPurchase();
  void OnPressPack();
  void finishLoading() override;
  void finishLoadingVideo(bool isBigVideo) override;

  // The cell's parts, found by name in its subtree.
  Element* videoImage() const;

  std::string packDescription;
  std::string packInstagram;
  PackPtr packModel;
  Element* newPacksLabel = nullptr;
  Element* PurchaseModal = nullptr;
  Element* PurchaseProcessScreen = nullptr;
  Element* loadingSlider = nullptr;
  Element* LoadingText = nullptr;
  Element* PriceLabel = nullptr;
  Element* priceText = nullptr;
  PackLoader* packLoader = nullptr;
  bool isPaused = false;
  HttpRequestPtr request;

 private:
  void hook(PackLoader& loader);
  void showLoading(float progress);
  bool owned() const;
};

}  // namespace qm
