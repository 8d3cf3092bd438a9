// Forward declarations of decoded images, so records can hold them without the image code.
#pragma once
#include <memory>

namespace qm {
struct Texture;  // decoded RGBA picture, reference counted through shared_ptr
struct Sprite;   // a texture rectangle with a centre pivot
using TexturePtr = std::shared_ptr<Texture>;
using SpritePtr = std::shared_ptr<Sprite>;
}  // namespace qm
