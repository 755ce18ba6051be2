// Plain value types shared by the form library and its backends.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ui {

// An OS handle as a number (a window, a kernel object, a timer); 0 is none.
using Handle = std::uintptr_t;
using WindowHandle = Handle;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(Point, Point) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(Size, Size) = default;
};

// Left and top inclusive, right and bottom exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect intersect(const Rect& other) const;
  Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Rect::intersect(const Rect& other) const {
  Rect r{left > other.left ? left : other.left, top > other.top ? top : other.top,
         right < other.right ? right : other.right, bottom < other.bottom ? bottom : other.bottom};
  if (r.empty()) return {};
  return r;
}

// A colour: $00BBGGRR, or with the top bit set a reference to a system colour ($80000000 + index).
using Color = std::uint32_t;

constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kSystemColorFlag = 0x80000000;
constexpr Color kButtonFace = kSystemColorFlag | 15;       // COLOR_BTNFACE
constexpr Color kWindowText = kSystemColorFlag | 8;        // COLOR_WINDOWTEXT
constexpr Color kWindowBackground = kSystemColorFlag | 5;  // COLOR_WINDOW

constexpr bool is_system_color(Color c) { return (c & kSystemColorFlag) != 0; }
constexpr int system_color_index(Color c) { return static_cast<int>(c & 0xFF); }

constexpr std::uint8_t red_of(Color c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t green_of(Color c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t blue_of(Color c) { return static_cast<std::uint8_t>(c >> 16); }
constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}

// `extra` stands for the side buttons (X1, X2) of a five-button mouse.
enum class MouseButton { left, right, middle, extra };

// A font as the program describes it; the backend turns it into glyphs.
struct FontSpec {
  std::string name = "MS Sans Serif";
  int height = -11;  // pixels: negative is the character height, positive the cell height
  Color color = kWindowText;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// An error of the program or of the OS, shown to the user with its own text.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown to end the process: it unwinds to the main routine, which destroys the main form (so its
// shutdown sequence runs) and returns the exit status. Deliberately not a std::exception, so that
// no error handler of the program mistakes it for an error.
struct EndProcess {};

}  // namespace ui
