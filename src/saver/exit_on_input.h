// The rules by which input ends the full-screen saver: any key, any mouse button, or the seventh
// pointer move that counts. A move counts when it takes the pointer more than 3 pixels, on either
// axis, from where the last counted move left it (at first the form's top-left corner), so that a
// pointer that only trembles never ends the saver and a slow drift does. The settings dialog is
// never ended by input.
#pragma once

#include "ui/types.h"

namespace saver {

class ExitOnInput {
 public:
  // The distance, on either axis, that a move must exceed to count.
  static constexpr int kStillDistance = 3;
  // The counted move that ends the saver.
  static constexpr int kEndingMove = 7;

  // Config mode: no input ends the program. Moves are still counted.
  void stop_watching() { watching_ = false; }
  // Counting starts again, from no move; the last counted position stays where it was.
  void reset_moves() { counted_moves_ = 0; }

  bool ends_on_key() const { return watching_; }
  bool ends_on_button() const { return watching_; }
  bool ends_on_move(ui::Point at);

  int counted_moves() const { return counted_moves_; }

 private:
  bool watching_ = true;
  int counted_moves_ = 0;
  ui::Point last_counted_{0, 0};
};

}  // namespace saver
