// Design scaling: a form's design is written in pixels at 96 dots per inch; on a display of another
// DPI every length of it (a place, a size, a font height, a line's thickness) is the design's
// length times dpi / 96, rounded the one way below. At 96 dpi every length stays as designed.
#pragma once

#include "ui/types.h"

namespace ui {

// The dots per inch the designs are written for: 100 % display scaling.
inline constexpr int kDesignDpi = 96;

class DesignScale {
 public:
  constexpr DesignScale() = default;
  // A DPI of 0 or less, which no display reports, stands for the design's own.
  constexpr explicit DesignScale(int dpi) : dpi_(dpi > 0 ? dpi : kDesignDpi) {}

  constexpr int dpi() const { return dpi_; }

  // A design length at this DPI: length * dpi / 96 to the nearest integer, halves away from zero,
  // as the system's MulDiv rounds. A negative length (a font's character height) scales as its
  // magnitude does, so -11 and 11 stay each other's negatives.
  constexpr int operator()(int length) const {
    const long long product = static_cast<long long>(length) * dpi_;
    const long long half = kDesignDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi));
  }

  // A rectangle of a design: its left, top, width and height each scaled, so that controls of one
  // size in the design keep one size at every DPI.
  constexpr Rect operator()(const Rect& design) const {
    const int left = (*this)(design.left);
    const int top = (*this)(design.top);
    return {left, top, left + (*this)(design.right - design.left), top + (*this)(design.bottom - design.top)};
  }
  constexpr Size operator()(Size design) const { return {(*this)(design.width), (*this)(design.height)}; }

  friend constexpr bool operator==(DesignScale, DesignScale) = default;

 private:
  int dpi_ = kDesignDpi;
};

}  // namespace ui
