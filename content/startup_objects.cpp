// The start-up objects the main menu brings with it: InitialLoader, GameAssetLoader and the loading screen.
#include "content/startup_objects.h"

#include "content/content_requests.h"
#include "content/game_asset_loader.h"
#include "content/initial_loader.h"
#include "content/loading_screen_loader.h"
#include "content/loading_screens.h"
#include "mypictures/my_pictures_import.h"
#include "platform/element.h"
#include "platform/engine.h"

namespace qm {

void addStartupObjects(Element& sceneRoot) {
  sceneRoot.addChild("InitialLoader").addComponent<InitialLoader>();
  Element& assetLoader = sceneRoot.addChild("GameAssetLoader");
  // Black until the loader has settled in, so a scene change never shows a half-built frame.
  Element& cover = assetLoader.addChild("LoadingCover");
  if (const Engine* engine = sceneRoot.engine())
    cover.setSize({engine->referenceWidth(), engine->screenHeight() / engine->canvasScale()});
  cover.setColor({0, 0, 0, 1});
  cover.drawBackground = true;
  assetLoader.addComponent<GameAssetLoader>();
  addLoadingScreen(sceneRoot);
  addMyPicturesImport(sceneRoot);
}

void resetContentStatics() {
  GameAssetLoader::request.reset();
  InitialLoader::request.reset();
  LoadingScreenLoader::loadingScreenInitialized = false;
  LoadingScreenLoader::introStarted = false;
  resetContentOutage();
}

}  // namespace qm
