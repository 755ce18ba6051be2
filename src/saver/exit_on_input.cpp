/*
 * Counts pointer moves against the last counted position: from 0,0 a move to 3,3 is ignored, one
 * to 4,0 counts.
 */
#include "saver/exit_on_input.h"

#include <cstdlib>

namespace saver {

bool ExitOnInput::ends_on_move(ui::Point at) {
  if (std::abs(last_counted_.x - at.x) > kStillDistance || std::abs(last_counted_.y - at.y) > kStillDistance) {
    counted_moves_ += 1;
    last_counted_ = at;
  }
  return counted_moves_ >= kEndingMove && watching_;
}

}  // namespace saver
