// MyPicturesImport: outcomes of the worker recorded on the main thread, and the progress card.
#include "mypictures/my_pictures_import.h"

#include <algorithm>

#include "content/random_pool_watch.h"
#include "mypictures/my_pictures.h"
#include "platform/element.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "platform/ui_kit.h"
#include "state/global_state.h"
#include "state/prefs.h"

namespace qm {

Json MyPicturesImport::inspect() const {
  PictureImporter::Progress p = importer_ ? importer_->progress() : lastProgress_;
  return Json{{"done", p.done},     {"total", p.total},       {"busy", busy()},
              {"added", added},     {"refused", refused},     {"lastLine", lastLine},
              {"shown", isShown(card_)}};
}

MyPicturesImport* MyPicturesImport::find(Engine& engine) {
  return engine.findComponentPreferring(&MyPicturesImport::started_);
}

void MyPicturesImport::start() {
  if (!engine().keepSingleInstance(*this)) return;
  started_ = true;
  build();
  republish();
  for (auto& paths : waiting_) Import(std::move(paths));
  waiting_.clear();
}

void MyPicturesImport::build() {
  const Vec2 screen = screenCanvasSize(element());
  const float w = screen.x - 2 * look::kSideMargin;
  const float h = 270;
  card_ = &ui::panel(element(), "ImportCard", {w, h}, {0, -screen.y * 0.5f + look::kTopMargin + h * 0.5f, 0},
                     {0.07f, 0.06f, 0.11f, 1}, 40);
  text_ = &ui::text(*card_, "ImportText", "", look::kBodySize, {w - 64, 60}, {0, 82, 0}, look::kWhite);
  barWidth_ = w - 64;
  Element& bar = ui::panel(*card_, "ImportBar", {barWidth_, 24}, {0, 24, 0}, {1, 1, 1, 0.25f}, 12);
  barFill_ = &ui::panel(bar, "ImportBarFill", {0, 24}, {-barWidth_ * 0.5f, 0, 0}, look::kAccent, 12);
  detail_ = &ui::text(*card_, "ImportDetail", "", look::kSmall, {w - 64, 96}, {0, -64, 0}, look::kWhite, false);
  card_->setActive(false);
}

void MyPicturesImport::Import(std::vector<std::string> paths) {
  if (paths.empty()) return;
  if (!started_) {
    waiting_.push_back(std::move(paths));
    return;
  }
  if (!importer_) {
    Engine& e = engine();
    importer_ = std::make_unique<PictureImporter>(
        e.appData(), levelShapeOf(e.assets()),
        [](const std::string& source, const std::function<bool(const std::string&)>& taken) {
          MyPictureNames n = myPictureNames(source, taken);
          return PictureImporter::Names{n.level, n.thumb, n.note};
        });
  }
  if (!running_) {
    added = 0;
    refused = 0;
    counted_ = 0;
    lastLine.clear();
  }
  running_ = true;
  finishStage_ = 0;
  summaryUntil_ = -1;
  importer_->add(std::move(paths));
  show();
}

bool MyPicturesImport::busy() const { return running_ || (importer_ && importer_->progress().busy); }

void MyPicturesImport::waitForWorker(std::chrono::milliseconds max) {
  if (importer_) importer_->waitForOutcome(max);
}

bool MyPicturesImport::RemovePicture(const std::string& levelName) {
  Prefs prefs(engine().store());
  if (!removeMyPicture(prefs, engine().appData(), levelName)) {
    logLine("My pictures: no picture \"" + levelName + "\" to remove");
    return false;
  }
  republish();
  return true;
}

void MyPicturesImport::republish(bool workerIdle) {
  Prefs prefs(engine().store());
  // While the worker writes, a level file without its record yet is not an orphan of a past run.
  published_ = publishMyPictures(prefs, engine().appData(), &engine().images(), workerIdle);
  tellRandomPoolChanged(engine());
}

bool MyPicturesImport::listed() const {
  const auto& packs = InitialLoaderStatics::packsArray;
  if (!packs || std::none_of(packs->begin(), packs->end(), [](const PackPtr& p) { return p && p->packPurchaseId == kMyPicturesPackId; }))
    return false;
  const auto& all = GameAssetLoaderStatics::imagesArray;
  return std::any_of(all.begin(), all.end(), [](const ImageModelPtr& m) { return m && m->packTitle == kMyPicturesPackId; });
}

void MyPicturesImport::takeOutcomes() {
  if (!importer_) return;
  std::vector<PictureImporter::Outcome> outcomes = importer_->take();
  if (outcomes.empty()) return;
  Prefs prefs(engine().store());
  bool any = false;
  const PictureImporter::Progress p = importer_->progress();
  for (const auto& o : outcomes) {
    if (o.added) {
      addMyPicture(prefs, o.level);
      ++added;
      any = true;
    } else if (o.counted) {
      ++refused;
    }
    if (!o.line.empty()) {
      logLine("My pictures: " + o.line);
      lastLine = o.line;
    }
    if (o.counted) ++counted_;
    if (onProgress) onProgress(counted_, std::max(p.total, counted_), o.line);
  }
  // The files are durable already and a list left unsaved is rebuilt from them at the next
  // start, so the store is saved once at the end, not with a sync on the frame loop per picture.
  if (any) pendingPublish_ = true;
  // The last publish belongs to the finishing frames, not to the frame that took the last outcomes.
  if (pendingPublish_ && importer_->progress().busy && engine().unscaledTime() >= nextPublish_) {
    republish();
    pendingPublish_ = false;
    nextPublish_ = engine().unscaledTime() + kPublishSpacingSec;
  }
}

void MyPicturesImport::update() {
  if (!started_) return;
  // Start-up and the catalogue refresh rebuild the lists; the pack goes back in when it fell out.
  if (published_ > 0 && !listed()) republish();
  takeOutcomes();
  if (running_ && importer_ && !importer_->progress().busy) finishStep();
  else finishStage_ = 0;
  show();
}

void MyPicturesImport::finishStep() {
  if (finishStage_++ == 0) {
    takeOutcomes();  // what the worker finished between the two looks
    // Outcomes are all taken and the worker is idle, so files without a record are true orphans.
    if (pendingPublish_) republish(true);
    pendingPublish_ = false;
  } else {
    engine().store().save();
    running_ = false;
    finishStage_ = 0;
    lastProgress_ = importer_->progress();
    summaryUntil_ = engine().unscaledTime() + kSummarySec;
    logLine("My pictures: " + std::to_string(added) + " added, " + std::to_string(refused) + " refused");
  }
}

void MyPicturesImport::show() {
  if (!card_) return;
  const bool summary = !running_ && summaryUntil_ >= 0 && engine().unscaledTime() < summaryUntil_;
  card_->setActive(running_ || summary);
  if (!card_->activeSelf()) return;
  PictureImporter::Progress p = importer_ ? importer_->progress() : PictureImporter::Progress{};
  float share = p.total > 0 ? static_cast<float>(p.done) / p.total : 0;
  if (running_ && p.total == 0) {
    text_->setText("Looking for pictures…");
  } else if (running_) {
    text_->setText("Importing " + std::to_string(std::min(p.done + 1, p.total)) + " of " + std::to_string(p.total) +
                   " pictures");
  } else {
    share = 1;
    text_->setText(added == 1 ? std::string("1 picture added to My pictures")
                              : std::to_string(added) + " pictures added to My pictures");
  }
  std::string detail = running_ ? std::to_string(added) + " added" : std::string();
  if (refused > 0) detail += (detail.empty() ? "" : ", ") + std::to_string(refused) + " refused";
  if (!lastLine.empty()) detail += (detail.empty() ? "" : " · ") + lastLine;
  detail_->setText(detail);
  // Without a detail line the card holds the caption and the bar alone, its bottom where it was.
  const float h = detail.empty() ? 170 : 270, bottom = card_->localPosition().y - card_->size().y * 0.5f;
  card_->setSize({card_->size().x, h});
  card_->setLocalPosition({0, bottom + h * 0.5f, 0});
  text_->setLocalPosition({0, h * 0.5f - 53, 0});
  if (Element* bar = barFill_->parent()) bar->setLocalPosition({0, h * 0.5f - 111, 0});
  detail_->setLocalPosition({0, h * 0.5f - 199, 0});
  const float fill = barWidth_ * std::clamp(share, 0.f, 1.f);
  barFill_->setSize({fill, 24});
  barFill_->setLocalPosition({-barWidth_ * 0.5f + fill * 0.5f, 0, 0});
}

void addMyPicturesImport(Element& sceneRoot) { sceneRoot.addChild("MyPicturesImport").addComponent<MyPicturesImport>(); }

}  // namespace qm
