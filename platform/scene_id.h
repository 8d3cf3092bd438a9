// A screen's identity: the name it is loaded by and, for a numbered screen, its number.
#pragma once

namespace qm {

struct SceneId {
  const char* name;
  int number = -1;
};

}  // namespace qm
