// Unit RkButton: TRkButton, an owner-drawn, windowless push button.
//
// Three looks, named by VisualState: "normal" (resting), "enter" (hovered) and "click" (pressed).
// The button fires OnClick when a left press made on it is released over it. A 100 ms hover
// timer returns a hovered button to rest when the cursor has gone without a leave notification.
//
// State machine, (VisualState, PressedAndLeft) before -> after, whether a repaint is asked for,
// and the event fired ("any" leaves the flag as it is):
//
//   mouse move    (normal, false)                  -> (enter, false)    repaint  OnMouseMove
//   mouse move    (enter, false), (click, false)   -> unchanged         -        OnMouseMove
//   mouse move    (normal, true), (click, true)    -> (click, true)     -        OnMouseMove
//   mouse enter   (normal, false), (click, false)  -> unchanged         repaint  -
//   mouse enter   (enter, false)                   -> unchanged         -        -
//   mouse enter   (normal, true), (click, true)    -> (click, true)     repaint  -
//   mouse leave   (click, any)                     -> (normal, true)    repaint  -
//   mouse leave   (normal, any), (enter, any)      -> (normal, any)     repaint  -
//   left press    any                              -> (click, any)      repaint  OnMouseDown
//   other press   any                              -> unchanged         -        OnMouseDown
//   left release  inside, (click, any)             -> (enter, false)    repaint  OnClick
//   left release  inside, (normal/enter, any)      -> (enter, false)    repaint  -
//   left release  outside, any                     -> (normal, false)   repaint  -
//   other release any                              -> unchanged         -        -
//   hover tick    outside, (enter, any)            -> (normal, any)     repaint  -
//   hover tick    other cases                      -> unchanged         -        -
//   font changed  any                              -> unchanged         repaint  -
//
// "Inside" is judged by the cursor's position when the release or the tick is handled, not by the
// coordinates the mouse message carries. Events pass the button's owner as sender.
#pragma once

#include <memory>
#include <string>

#include "ui/graphic_control.h"
#include "ui/timer.h"

namespace controls {

// The three looks, held as the words themselves.
inline constexpr const char* kLookNormal = "normal";
inline constexpr const char* kLookEnter = "enter";
inline constexpr const char* kLookClick = "click";

class TRkButton : public ui::GraphicControl {
 public:
  TRkButton(ui::Application& application, ui::Component* owner);
  ~TRkButton() override;

  // Published properties.
  ui::Font& Font() { return font(); }
  // Copies every attribute of `font`; a change repaints the button.
  void SetFont(const ui::FontSpec& font);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  ui::Color Normalcolor() const { return normal_color_; }
  void SetNormalcolor(ui::Color color);
  ui::Color Entercolor() const { return enter_color_; }
  void SetEntercolor(ui::Color color);
  ui::Color Clickcolor() const { return click_color_; }
  void SetClickcolor(ui::Color color);
  const std::string& Hint() const { return hint(); }
  void SetHint(std::string hint) { set_hint(std::move(hint)); }
  bool Showhint() const { return show_hint(); }
  void SetShowhint(bool show) { set_show_hint(show); }
  bool Visible() const { return visible(); }
  void SetVisible(bool visible) { set_visible(visible); }
  int ShadowPercent() const { return shadow_percent_; }
  // A value <= 0 or > 100 is replaced by 25.
  void SetShadowPercent(int percent);
  bool ShowShadow() const { return show_shadow_; }
  void SetShowShadow(bool show);
  ui::Color Color() const { return color_; }
  void SetColor(ui::Color color);

  const ui::Timer& hover_timer() const { return *HoverTimer; }

  // Draws the whole button in the look VisualState names.
  void Paint();
  // The colour of the pressed look's top and left ring: each of the low three bytes of
  // `click_color`, as stored, times 0.8, rounded.
  static ui::Color PressedTint(ui::Color click_color);
  // A byte darkened for the caption shadow: the exact product of `byte` and `factor`, rounded
  // once to the nearest integer, ties to the even one. `byte` lies in 0..255, `factor` in 0..1.
  static int ShadeByte(int byte, double factor);

  void MouseDown(ui::MouseButton button, int x, int y);
  void MouseUp(ui::MouseButton button, int x, int y);
  void HoverTimerTick(ui::Component* sender);

  // The message handlers.
  void WMMouseMove(int x, int y);
  void CMMouseEnter();
  void CMMouseLeave();
  void CMFontChanged();

 private:
  // How the form library calls the control.
  void paint() override { Paint(); }
  void mouse_down(ui::MouseButton button, int x, int y) override { MouseDown(button, x, y); }
  void mouse_up(ui::MouseButton button, int x, int y) override { MouseUp(button, x, y); }
  void mouse_move(int x, int y) override { WMMouseMove(x, y); }
  void mouse_enter() override { CMMouseEnter(); }
  void mouse_leave() override { CMMouseLeave(); }
  void font_changed() override { CMFontChanged(); }

  void PaintCaption(const std::string& text, ui::Color background, bool pressed);
  void PaintCaptionShadow();
  // The cursor's current position lies on the button's client rectangle.
  bool CursorInside() const;
  void Fire(const ui::NotifyEvent& event);

  // The fields, in the order the class declares them.
 public:
  // The left button was pressed on the button and the cursor then left it while the press was
  // active; every left release clears it.
  bool PressedAndLeft = false;
  // The look: "normal", "enter" or "click".
  std::string VisualState = kLookNormal;

 private:
  std::string caption_ = "RkButton";

 public:
  // Events; each receives the owner as sender (none for a button without an owner).
  ui::NotifyEvent OnMouseDown;
  ui::NotifyEvent OnMouseMove;
  ui::NotifyEvent OnClick;

 private:
  ui::Color normal_color_ = 0xF0CAA6;
  ui::Color enter_color_ = 0x50C0FA;
  ui::Color click_color_ = 0xDAE1E2;
  ui::Color color_ = ui::kButtonFace;
  std::unique_ptr<ui::Timer> HoverTimer;
  int shadow_percent_ = 25;
  bool show_shadow_ = true;
};

}  // namespace controls
