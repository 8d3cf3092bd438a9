// Scaling a crop of a picture to a level or thumbnail size, for any sizes and crop: the area average
// reads only inside the crop and leaves a flat colour as it was.
#include "platform/picture_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  auto side = [&](int i) { return 1 + (data[i] | ((data[i + 1] & 1) << 8)); };  // 1 to 512
  const int w = side(0), h = side(2), outW = side(4), outH = 1 + data[6] % 64;
  qm::RgbPicture flat;
  flat.width = w;
  flat.height = h;
  flat.rgb.assign(static_cast<size_t>(w) * h * 3, 0);
  // Flat inside the crop, another colour outside it, so a read past the crop shows.
  const qm::CropRect crop = qm::levelCrop(w, h, qm::LevelShape{outW, outH, 1});
  if (crop.w <= 0 || crop.h <= 0 || crop.x < 0 || crop.y < 0 || crop.x + crop.w > w || crop.y + crop.h > h)
    __builtin_trap();
  for (int y = crop.y; y < crop.y + crop.h; ++y)
    for (int x = crop.x; x < crop.x + crop.w; ++x)
      for (int c = 0; c < 3; ++c) flat.rgb[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<uint8_t>(37 + 90 * c);
  const qm::RgbPicture out = qm::resizeRegion(flat, crop, outW, outH);
  if (out.width != outW || out.height != outH || out.rgb.size() != static_cast<size_t>(outW) * outH * 3)
    __builtin_trap();
  for (size_t i = 0; i < out.rgb.size(); ++i)
    if (out.rgb[i] != 37 + 90 * (i % 3)) __builtin_trap();
  return 0;
}
