// What goes on the air beside the screen: the game tells an OnAir what the
// station worked sends and what the operator sends, and an implementation
// turns it into sound (see contest/game/morse_air.h). Without one the game
// is silent and plays exactly as it does with one: nothing here draws a
// random number or changes the screen.
#ifndef CONTEST_MODEL_ON_AIR_H_
#define CONTEST_MODEL_ON_AIR_H_

#include <string>
#include <string_view>
#include <vector>

namespace bravik {

// A piece of a transmission: text that is heard, or a word lost in the
// interference (heard as static as long as the word).
struct AirPiece {
  std::string text;
  bool lost = false;
};

class OnAir {
 public:
  virtual ~OnAir() = default;
  // The other station sends `pieces`, one transmission after the ones before.
  virtual void hisSending(const std::vector<AirPiece>& pieces) = 0;
  // The operator sends `text` (heard as the sidetone).
  virtual void mySending(std::string_view text) = 0;
  // A new command: what is on the air stops.
  virtual void newCommand() = 0;
};

}  // namespace bravik

#endif  // CONTEST_MODEL_ON_AIR_H_
