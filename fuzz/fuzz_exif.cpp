// A photo's EXIF orientation, read from a JPEG's segments and from a bare TIFF block (a PNG's
// eXIf chunk): any bytes give an orientation from 1 to 8, and turning by it keeps every pixel.
#include "platform/picture_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fromJpeg = qm::jpegExifOrientation(data, size);
  const int fromTiff = qm::tiffOrientation(data, size);
  if (fromJpeg < 1 || fromJpeg > 8 || fromTiff < 1 || fromTiff > 8) __builtin_trap();
  qm::RgbPicture picture;
  picture.width = 3;
  picture.height = 2;
  picture.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  const qm::RgbPicture turned = qm::orientPicture(picture, fromJpeg);
  const bool sideways = fromJpeg >= 5;
  if (turned.width != (sideways ? 2 : 3) || turned.height != (sideways ? 3 : 2) || turned.rgb.size() != 18)
    __builtin_trap();
  return 0;
}
