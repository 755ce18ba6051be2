// The client area of a window of the simulated desktop, the program's own or a foreign one, as a
// surface: what the message loop paints on and what a window's device context draws on.
#pragma once

#include <string>

#include "ui/sim/desktop.h"
#include "ui/sim/font.h"
#include "ui/sim/journal.h"

namespace sim {

// The client area of a window (own or foreign) as a surface.
class Desktop::WindowSurface final : public ui::Surface {
 public:
  // With device_context set, the destructor records the ReleaseDC, so the surface's lifetime
  // decides where that entry falls in the journal.
  WindowSurface(Desktop& desktop, ui::WindowHandle window, bool device_context)
      : desktop_(desktop), window_(window), device_context_(device_context) {}
  ~WindowSurface() override {
    if (device_context_) desktop_.record("ReleaseDC(" + hex(window_) + ")");
  }

  ui::Size size() const override {
    // The window is looked up by handle at each use instead of being held by pointer; one that is
    // not found has size 0 by 0.
    const Window* w = desktop_.window(window_);
    return w == nullptr ? ui::Size{} : w->client;
  }
  void fill_rect(const ui::Rect& r, ui::Color rgb) override {
    for (int y = r.top; y < r.bottom; ++y) {
      // Parts outside the client area are dropped by put(), pixel by pixel.
      for (int x = r.left; x < r.right; ++x) put({x, y}, rgb);
    }
  }
  ui::Color get_pixel(ui::Point p) override {
    const Window* w = desktop_.window(window_);
    // put() stores no more than 24 bits, so this value cannot equal a colour drawn here.
    return w == nullptr ? 0xFFFFFFFF : w->pixel(p);
  }
  void set_pixel(ui::Point p, ui::Color rgb) override { put(p, rgb); }
  void draw_text(ui::Point at, std::string_view text, const ui::FontSpec& font, ui::Color background,
                 const ui::Rect& clip) override {
    const ui::Size extent = text_extent(text, font);
    // With text at (10, 5), an extent of 30 by 13 and a clip ending at x = 25, the cell runs from
    // x 10 to 25. It is filled before the glyphs, which it would otherwise erase.
    const ui::Rect cell = ui::Rect{at.x, at.y, at.x + extent.width, at.y + extent.height}.intersect(clip);
    fill_rect(cell, background);
    for_each_glyph_pixel(at, text, font, [&](int x, int y) {
      if (clip.contains({x, y})) put({x, y}, font.color);
    });
  }
  ui::Size text_extent(std::string_view text, const ui::FontSpec& font) override {
    // The sim:: is needed: unqualified, the name would find this member and call itself without
    // end.
    return sim::text_extent(text, font);
  }
  void draw_bitmap(ui::Point at, const ui::BitmapStorage& bitmap) override {
    const ui::Size size = bitmap.size();
    desktop_.record("BitBlt(" + hex(window_) + ", " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                    std::to_string(size.width) + ", " + std::to_string(size.height) + ", SRCCOPY)");
    for (int y = 0; y < size.height; ++y) {
      const std::uint8_t* row = bitmap.row(y);
      for (int x = 0; x < size.width; ++x) {
        // Rows hold blue, green, red: the bytes 10 20 30 give the colour 0x102030.
        put({at.x + x, at.y + y}, ui::rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
      }
    }
  }

 private:
  void put(ui::Point p, ui::Color rgb) {
    Window* w = desktop_.find(window_);
    if (w == nullptr || !w->exists) return;
    // Keeps the index below inside the window's pixels, which lie row by row: in a client 100
    // wide, (3, 2) is entry 203.
    if (p.x < 0 || p.y < 0 || p.x >= w->client.width || p.y >= w->client.height) return;
    w->pixels[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(w->client.width) +
              static_cast<std::size_t>(p.x)] = rgb & 0xFFFFFF;
  }

  Desktop& desktop_;
  ui::WindowHandle window_;
  bool device_context_;
};

}  // namespace sim
