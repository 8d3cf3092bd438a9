// A band of a JPEG's columns and rows decoded top to bottom, the rest of the picture left alone.
#pragma once
#include <memory>

#include "platform/files.h"
#include "platform/texture.h"

namespace qm {

// Columns [x0, x1) of rows [y0, y1), decoded as asked for (PictureRows), the last `kept` rows
// held. The pixels are those a whole decode (decodeJpeg) gives there. Null when the header cannot
// be read or the band lies outside the picture.
std::unique_ptr<PictureRows> readJpegPart(std::shared_ptr<const Bytes> jpeg, int x0, int x1, int y0, int y1, int kept);

}  // namespace qm
