#include "controls/rk_button.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ui/application.h"

namespace controls {

namespace {

constexpr int kDefaultShadowPercent = 25;
constexpr unsigned kHoverInterval = 100;

}  // namespace

// --- Construction -----------------------------------------------------------------------------

// Plain stores, in this order; none asks for a repaint (the font's change finds no parent yet).
TRkButton::TRkButton(ui::Application& application, ui::Component* owner) : ui::GraphicControl(application, owner) {
  VisualState = kLookNormal;
  caption_ = "RkButton";
  set_width(75);
  set_height(25);
  normal_color_ = 0xF0CAA6;
  enter_color_ = 0x50C0FA;
  click_color_ = 0xDAE1E2;
  HoverTimer = std::make_unique<ui::Timer>(application, this);
  HoverTimer->set_enabled(true);
  HoverTimer->set_interval(kHoverInterval);
  HoverTimer->set_on_timer([this](ui::Component* sender) { HoverTimerTick(sender); });
  PressedAndLeft = false;
  font().set_color(ui::kBlack);
  shadow_percent_ = kDefaultShadowPercent;
  show_shadow_ = true;
  color_ = ui::kButtonFace;
}

// The hover timer goes first, which stops it.
TRkButton::~TRkButton() { HoverTimer.reset(); }

// --- Properties -------------------------------------------------------------------------------

void TRkButton::SetFont(const ui::FontSpec& font_spec) { font().assign(font_spec); }

void TRkButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  invalidate();
}

void TRkButton::SetNormalcolor(ui::Color color) {
  normal_color_ = color;
  invalidate();
}

void TRkButton::SetEntercolor(ui::Color color) {
  enter_color_ = color;
  invalidate();
}

void TRkButton::SetClickcolor(ui::Color color) {
  click_color_ = color;
  invalidate();
}

void TRkButton::SetShadowPercent(int percent) {
  if (percent <= 0 || percent > 100) percent = kDefaultShadowPercent;
  shadow_percent_ = percent;
  invalidate();
}

void TRkButton::SetShowShadow(bool show) {
  show_shadow_ = show;
  invalidate();
}

void TRkButton::SetColor(ui::Color color) {
  color_ = color;
  invalidate();
}

// --- Input ------------------------------------------------------------------------------------

void TRkButton::Fire(const ui::NotifyEvent& event) {
  if (event) event(owner());
}

bool TRkButton::CursorInside() const {
  const ui::Point cursor = application().backend().system().cursor_pos();
  return client_rect().contains(screen_to_client(cursor));
}

void TRkButton::MouseDown(ui::MouseButton button, int x, int y) {
  ui::GraphicControl::mouse_down(button, x, y);
  if (button == ui::MouseButton::left) {
    VisualState = kLookClick;
    invalidate();
  }
  Fire(OnMouseDown);
}

void TRkButton::MouseUp(ui::MouseButton button, int /*x*/, int /*y*/) {
  if (button != ui::MouseButton::left) return;
  if (captures_mouse()) set_mouse_capture(false);
  PressedAndLeft = false;
  bool press_active = VisualState == kLookClick;
  VisualState = CursorInside() ? kLookEnter : kLookNormal;
  invalidate();
  if (VisualState == kLookNormal) press_active = false;
  if (press_active) Fire(OnClick);
}

void TRkButton::WMMouseMove(int /*x*/, int /*y*/) {
  if (PressedAndLeft) VisualState = kLookClick;
  if (VisualState != kLookEnter && VisualState != kLookClick) {
    VisualState = kLookEnter;
    invalidate();
  }
  Fire(OnMouseMove);
}

void TRkButton::CMMouseEnter() {
  if (PressedAndLeft) VisualState = kLookClick;
  if (VisualState != kLookEnter) invalidate();
}

void TRkButton::CMMouseLeave() {
  if (VisualState == kLookClick) PressedAndLeft = true;
  VisualState = kLookNormal;
  invalidate();
}

void TRkButton::CMFontChanged() { invalidate(); }

void TRkButton::HoverTimerTick(ui::Component* /*sender*/) {
  if (VisualState == kLookClick) return;
  if (CursorInside()) return;
  if (VisualState == kLookNormal) return;
  VisualState = kLookNormal;
  invalidate();
}

// --- Painting ---------------------------------------------------------------------------------

ui::Color TRkButton::PressedTint(ui::Color click_color) {
  // 0.8 times a byte, to the nearest integer: 4b/5 never ends in one half.
  const auto tint = [](int byte) { return (4 * byte + 2) / 5; };
  return ui::rgb(tint(ui::red_of(click_color)), tint(ui::green_of(click_color)), tint(ui::blue_of(click_color)));
}

int TRkButton::ShadeByte(int byte, double factor) {
  // factor = mantissa * 2^-shift exactly, with a 53-bit integer mantissa; the product of a byte
  // and the mantissa fits in 61 bits, so the quotient and its remainder are exact.
  if (factor <= 0.0 || byte <= 0) return 0;
  int exponent = 0;
  const double fraction = std::frexp(factor, &exponent);  // factor = fraction * 2^exponent
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;
  if (shift > 62) return 0;  // the product stays below half of one unit
  const std::uint64_t product = static_cast<std::uint64_t>(byte) * mantissa;
  std::uint64_t quotient = product >> shift;
  const std::uint64_t remainder = product & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  return static_cast<int>(quotient);
}

void TRkButton::Paint() {
  ui::Canvas& canvas = this->canvas();
  const int w = width();
  const int h = height();
  const bool pressed = VisualState == kLookClick;

  // Face.
  const ui::Color face = pressed ? click_color_ : color_;
  canvas.set_brush_color(face);
  canvas.set_pen_color(face);
  canvas.rectangle(3, 3, w - 3, h - 3);

  // Frame: one black pixel wide, the corners cut.
  canvas.set_brush_color(ui::kBlack);
  canvas.set_pen_color(ui::kBlack);
  canvas.rectangle(2, 0, w - 2, 1);
  canvas.rectangle(2, h, w - 2, h - 1);
  canvas.rectangle(0, 2, 1, h - 2);
  canvas.rectangle(w - 1, 2, w, h - 2);

  if (!pressed) {
    // Ring of the resting and hovered looks, two pixels wide; the brush stays black and never
    // shows. The bottom band stops one column short of the top band.
    canvas.set_pen_color(VisualState == kLookNormal ? normal_color_ : enter_color_);
    canvas.rectangle(2, 1, w - 2, 3);
    canvas.rectangle(2, h - 3, w - 3, h - 1);
    canvas.rectangle(1, 2, 3, h - 2);
    canvas.rectangle(w - 3, 1, w - 1, h - 2);
  } else {
    // Ring of the pressed look: top and left only.
    canvas.set_brush_color(PressedTint(click_color_));
    canvas.set_pen_color(canvas.brush_color());
    canvas.rectangle(2, 1, w - 2, 3);
    canvas.rectangle(1, 2, 3, h - 2);
  }

  // Corner pixels.
  canvas.set_pixel(1, 1, ui::kBlack);
  canvas.set_pixel(w - 2, 1, ui::kBlack);
  canvas.set_pixel(w - 2, h - 2, ui::kBlack);
  canvas.set_pixel(1, h - 2, ui::kBlack);

  // Caption.
  if (VisualState == kLookNormal) {
    PaintCaption(caption_, color_, false);
  } else if (VisualState == kLookEnter) {
    PaintCaption(caption_, color_, false);
    if (show_shadow_) PaintCaptionShadow();
  } else if (VisualState == kLookClick) {
    PaintCaption(caption_, click_color_, true);
  }
}

void TRkButton::PaintCaption(const std::string& text, ui::Color background, bool pressed) {
  ui::Canvas& canvas = this->canvas();
  canvas.font().assign(font().description());
  canvas.set_brush_color(background);
  const int h = std::abs(canvas.font().height() / 2);
  const int tw = canvas.text_width(text);
  int x = width() / 2 - tw / 2;
  int y = height() / 2 - h - 1;
  if (pressed) {
    x += 1;
    y += 1;
  }
  canvas.text_out(x, y, text);
}

// Darkens the pixel diagonally below and to the right of every caption pixel that is not itself
// a caption pixel. Both loops run downwards, so every test sees the pixels as the caption left
// them and no pixel is darkened twice.
void TRkButton::PaintCaptionShadow() {
  ui::Canvas& canvas = this->canvas();
  const int tw = canvas.text_width(caption_);
  const int th = canvas.text_height(caption_);
  const int w = width();
  const int h = height();
  const int x0 = (w - tw) / 2;
  const int x1 = w - x0;
  const int y0 = (h - th) / 2;
  const int y1 = h - y0;
  const double factor = (100 - shadow_percent_) / 100.0;
  const ui::Color ink = canvas.font().color();
  for (int x = x1; x >= x0; --x) {
    for (int y = y1; y >= y0; --y) {
      if (canvas.pixel(x, y) != ink || canvas.pixel(x + 1, y + 1) == ink) continue;
      const ui::Color under = canvas.pixel(x + 1, y + 1);
      canvas.set_pixel(x + 1, y + 1,
                       ui::rgb(ShadeByte(ui::red_of(under), factor), ShadeByte(ui::green_of(under), factor),
                               ShadeByte(ui::blue_of(under), factor)));
    }
  }
}

}  // namespace controls
