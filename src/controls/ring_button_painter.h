// Painting of the ring button: a black frame with cut corners, a ring two pixels wide in the look's
// colour, the face, the caption centred on it and, in the hovered look, a drop shadow under the
// caption's strokes.
//
// The looks on a button 20 pixels wide and 10 high (K black, N the resting or hover ring colour,
// F the face colour, T the pressed tint, P the pressed face colour, a point the parent's background,
// which the form fills in before every paint):
//
//          resting, hovered        pressed
//   row 0  ..KKKKKKKKKKKKKKKK..    ..KKKKKKKKKKKKKKKK..
//   row 1  .KNNNNNNNNNNNNNNNNK.    .KTTTTTTTTTTTTTTTTK.
//   row 2  KNNNNNNNNNNNNNNNNNNK    KTTTTTTTTTTTTTTTTT.K
//   row 3  KNNFFFFFFFFFFFFFFNNK    KTTPPPPPPPPPPPPPP..K
//   row 4  KNNFFFFFFFFFFFFFFNNK    KTTPPPPPPPPPPPPPP..K
//   row 5  KNNFFFFFFFFFFFFFFNNK    KTTPPPPPPPPPPPPPP..K
//   row 6  KNNFFFFFFFFFFFFFFNNK    KTTPPPPPPPPPPPPPP..K
//   row 7  KNNNNNNNNNNNNNNNNNNK    KTT................K
//   row 8  .KNNNNNNNNNNNNNNN.K.    .K................K.
//   row 9  ..KKKKKKKKKKKKKKKK..    ..KKKKKKKKKKKKKKKK..
//
// At another DPI than 96 each of those lengths (the frame's line, the cut corners, the ring's width,
// the caption's offsets and the shadow's) is the design's scaled by the form library's one rule:
// a band of the design k pixels from an edge lies scale(k) pixels from it.
//
// Nothing is cached between paints: each one draws from the appearance it is given.
#pragma once

#include <string>

#include "ui/canvas.h"
#include "ui/design_scale.h"
#include "ui/types.h"

namespace controls {

enum class ButtonLook { resting, hovered, pressed };

// Everything one paint reads.
struct RingButtonAppearance {
  ButtonLook look = ButtonLook::resting;
  std::string caption;
  ui::FontSpec font;
  ui::Color face_color = 0;
  ui::Color pressed_face_color = 0;
  ui::Color resting_ring_color = 0;
  ui::Color hover_ring_color = 0;
  int shadow_darkening_percent = 0;  // how many per cent darker a shadow pixel is: 1..100
  bool shadow_on_hover = false;
  ui::DesignScale scale;  // the DPI the button is drawn at; the font comes at it already
};

// `canvas` has its (0, 0) at the button's top-left pixel and is clipped to the button.
void paint_ring_button(ui::Canvas& canvas, ui::Size size, const RingButtonAppearance& appearance);

// The colour of the pressed look's top and left ring: each of the low three bytes of
// `pressed_face_color`, as stored (a system colour is not resolved), times 0.8, rounded.
ui::Color pressed_tint(ui::Color pressed_face_color);

// A byte darkened for the caption shadow: the exact product of `byte` and `factor`, rounded once to
// the nearest integer, ties to the even one. `byte` lies in 0..255, `factor` in 0..1.
int shade_byte(int byte, double factor);

}  // namespace controls
