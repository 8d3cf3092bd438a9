// Rectangles of a frame that changed since the last one: what a frame repaints.
#pragma once
#include <vector>

namespace qm {

// Whole pixels, y down, [x0, x1) × [y0, y1); empty when x0 >= x1 or y0 >= y1.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool intersects(const Box& o) const { return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool contains(const Box& o) const { return o.empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1); }
  Box united(const Box& o) const;
  Box clipped(const Box& o) const;
  bool operator==(const Box&) const = default;
  // The pixels a rectangle turned about its centre can touch, with a margin for soft edges.
  static Box around(float cx, float cy, float w, float h, float rotDeg, int margin);
};

// A few rectangles: overlapping or nearby ones merge, and past a handful they become one, so a
// frame repaints each changed place once.
class Damage {
 public:
  explicit Damage(Box frame) : frame_(frame) {}
  void add(const Box& b);
  void addAll() { add(frame_); }
  const std::vector<Box>& boxes() const { return boxes_; }
  bool all() const { return boxes_.size() == 1 && boxes_[0] == frame_; }
  bool covers(const Box& b) const;
  const Box& frame() const { return frame_; }
  long long area() const;

 private:
  void merge();
  Box frame_;
  std::vector<Box> boxes_;
};

}  // namespace qm
