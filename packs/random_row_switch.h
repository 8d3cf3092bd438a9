// What the season and pack rows of the random play settings share: the tick or cross of their
// switch, a press stored with the window counting again, and the count line.
#pragma once
#include <cstddef>
#include <string>

#include "classic/random_play_rules.h"
#include "platform/component.h"

namespace qm {

class Element;
class Prefs;

class RandomRowSwitch : public Component {
 public:
  Element* tickIcon = nullptr;
  Element* crossIcon = nullptr;

 protected:
  // The tick for on, the cross for off.
  void showSwitch(bool on);
  // An accepted press: the light vibration, the store written (see storeRowPress), the switch
  // shown as it left it, and the window's total counted again.
  void storePress(Prefs& prefs, RandomRowPress press, const std::string& listKey, const std::string& touchedKey,
                  const std::string& id, bool addInFront);
  // "12\nLEVELS".
  static std::string levelsCaption(size_t count);
  // The switch as inspect reports it: "tick" and "cross", each shown or not.
  Json switchFields() const;
};

}  // namespace qm
