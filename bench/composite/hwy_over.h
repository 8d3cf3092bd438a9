// Premultiplied over through Highway, dispatched at run time to the best instruction set.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmbench {
// n pixels of premultiplied RGBA; `k` (0..255) scales the source first (group opacity), 255 = none.
void hwyOverRow(uint8_t* d, const uint8_t* s, size_t n, unsigned k);
}
