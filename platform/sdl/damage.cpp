#include "platform/sdl/damage.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
constexpr int kNear = 24;     // pixels between two boxes that are repainted as one
constexpr size_t kMaxBoxes = 6;
constexpr float kPi = 3.14159265358979f;
}  // namespace

Box Box::united(const Box& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Box Box::clipped(const Box& o) const {
  Box b{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  return b.empty() ? Box{} : b;
}

Box Box::around(float cx, float cy, float w, float h, float rotDeg, int margin) {
  float r = rotDeg * kPi / 180, cs = std::abs(std::cos(r)), sn = std::abs(std::sin(r));
  float ex = (std::abs(w) * cs + std::abs(h) * sn) / 2, ey = (std::abs(w) * sn + std::abs(h) * cs) / 2;
  auto lo = [](float v) { return static_cast<int>(std::clamp(std::floor(v), -1e8f, 1e8f)); };
  auto hi = [](float v) { return static_cast<int>(std::clamp(std::ceil(v), -1e8f, 1e8f)); };
  return {lo(cx - ex) - margin, lo(cy - ey) - margin, hi(cx + ex) + margin, hi(cy + ey) + margin};
}

void Damage::add(const Box& b) {
  Box c = b.clipped(frame_);
  if (c.empty()) return;
  boxes_.push_back(c);
  merge();
}

void Damage::merge() {
  for (;;) {
    for (bool again = true; again;) {
      again = false;
      for (size_t i = 0; i < boxes_.size() && !again; ++i)
        for (size_t j = i + 1; j < boxes_.size() && !again; ++j) {
          Box grown{boxes_[i].x0 - kNear, boxes_[i].y0 - kNear, boxes_[i].x1 + kNear, boxes_[i].y1 + kNear};
          if (!grown.intersects(boxes_[j])) continue;
          boxes_[i] = boxes_[i].united(boxes_[j]);
          boxes_.erase(boxes_.begin() + static_cast<long>(j));
          again = true;
        }
    }
    if (boxes_.size() <= kMaxBoxes) break;
    // Past a handful, the two whose union adds the fewest pixels become one: uniting them all
    // would repaint the frame between a bar at the top and buttons at the bottom.
    size_t bi = 0, bj = 1;
    long long best = -1;
    for (size_t i = 0; i < boxes_.size(); ++i)
      for (size_t j = i + 1; j < boxes_.size(); ++j) {
        const long long added = boxes_[i].united(boxes_[j]).area() - boxes_[i].area() - boxes_[j].area();
        if (best < 0 || added < best) {
          best = added;
          bi = i;
          bj = j;
        }
      }
    boxes_[bi] = boxes_[bi].united(boxes_[bj]);
    boxes_.erase(boxes_.begin() + static_cast<long>(bj));
  }
  // Most of the frame is cheaper repainted whole than in pieces.
  if (area() * 10 > frame_.area() * 7) boxes_ = {frame_};
}

bool Damage::covers(const Box& b) const {
  if (b.empty()) return true;
  for (auto& d : boxes_)
    if (d.contains(b)) return true;
  return false;
}

long long Damage::area() const {
  long long a = 0;
  for (auto& b : boxes_) a += b.area();
  return a;
}

}  // namespace qm
