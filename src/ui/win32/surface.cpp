// Painting on device contexts with GDI.
#include <algorithm>
#include <vector>

#include "ui/win32/backend.h"

namespace ui::win32 {

namespace {

// GDI reads a COLORREF's top byte as a palette flag, so only the low 24 bits go through:
// 0xFF102030 becomes 0x00102030, with red 0x30 in the lowest byte.
COLORREF colorref(Color rgb) { return static_cast<COLORREF>(rgb & 0xFFFFFF); }

BITMAPINFO top_down_24(Size size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.width;
  // A negative height makes row 0 the top one; with a positive height GDI would take the rows from
  // the bottom up.
  info.bmiHeader.biHeight = -size.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

// A row takes width * 3 bytes rounded up to a multiple of 4, as GDI lays out DIB rows: a width of
// 5 gives 15 bytes and a stride of 16, a width of 4 stays at 12.
DibStorage::DibStorage(Size size)
    : size_(size), stride_((static_cast<std::size_t>(size.width) * 3 + 3) & ~static_cast<std::size_t>(3)) {
  BITMAPINFO info = top_down_24(size);
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap_ == nullptr) throw Error("Out of system resources");
  bits_ = static_cast<std::uint8_t*>(bits);
  dc_ = CreateCompatibleDC(nullptr);
  if (dc_ == nullptr) {
    // The destructor doesn't run for a constructor that throws, so the bitmap is freed here.
    DeleteObject(bitmap_);
    throw Error("Out of system resources");
  }
  previous_ = SelectObject(dc_, bitmap_);
}

DibStorage::~DibStorage() {
  // The bitmap has to leave the context first: GDI doesn't delete a bitmap that is still selected
  // into one.
  SelectObject(dc_, previous_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

Fonts::~Fonts() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

// Fonts are kept by name and height only; the color is set when text is drawn. The handle stays
// the cache's, so callers must not delete it.
HFONT Fonts::get(const FontSpec& font) {
  const auto key = std::make_pair(font.name, font.height);
  if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  HFONT made = CreateFontA(font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.name.c_str());
  if (made == nullptr) made = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // The stock font is stored under the key too, so a font that can't be made is not tried again at
  // each call.
  fonts_.emplace(key, made);
  return made;
}

DcSurface::DcSurface(Fonts& fonts, HWND window, HDC dc, bool release)
    : fonts_(fonts), window_(window), dc_(dc), release_(release) {}

DcSurface::~DcSurface() {
  // Only a context from GetDC is released here; one from BeginPaint comes with `release` false and
  // is ended by EndPaint.
  if (release_ && dc_ != nullptr) ReleaseDC(window_, dc_);
}

Size DcSurface::size() const {
  RECT r{};
  GetClientRect(window_, &r);
  return {r.right - r.left, r.bottom - r.top};
}

void DcSurface::fill_rect(const Rect& r, Color rgb) {
  const RECT area{r.left, r.top, r.right, r.bottom};
  SetBkColor(dc_, colorref(rgb));
  // With ETO_OPAQUE and no text, the call just fills the rectangle with the background color, and
  // no brush has to be made.
  ExtTextOutA(dc_, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

Color DcSurface::get_pixel(Point p) {
  const COLORREF c = GetPixel(dc_, p.x, p.y);
  // GetPixel fails outside the clipping region; a real pixel has a zero top byte, so 0xFFFFFFFF
  // can't be mistaken for one.
  return c == CLR_INVALID ? 0xFFFFFFFF : static_cast<Color>(c);
}

void DcSurface::set_pixel(Point p, Color rgb) { SetPixelV(dc_, p.x, p.y, colorref(rgb)); }

void DcSurface::draw_text(Point at, std::string_view text, const FontSpec& font, Color background, const Rect& clip) {
  // The clip rectangle, font, colors and alignment set below are all undone by the one RestoreDC.
  const int saved = SaveDC(dc_);
  IntersectClipRect(dc_, clip.left, clip.top, clip.right, clip.bottom);
  SelectObject(dc_, fonts_.get(font));
  SetTextColor(dc_, colorref(font.color));
  SetBkColor(dc_, colorref(background));
  SetBkMode(dc_, OPAQUE);
  SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  TextOutA(dc_, at.x, at.y, text.data(), static_cast<int>(text.size()));
  RestoreDC(dc_, saved);
}

Size DcSurface::text_extent(std::string_view text, const FontSpec& font) {
  const HGDIOBJ previous = SelectObject(dc_, fonts_.get(font));
  SIZE extent{};
  GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &extent);
  SelectObject(dc_, previous);
  return {extent.cx, extent.cy};
}

void DcSurface::draw_bitmap(Point at, const BitmapStorage& bitmap) {
  const Size size = bitmap.size();
  if (const auto* dib = dynamic_cast<const DibStorage*>(&bitmap)) {
    BitBlt(dc_, at.x, at.y, size.width, size.height, dib->dc(), 0, 0, SRCCOPY);
    return;
  }
  // Pixels from plain memory: rows made DWORD-aligned for the one SetDIBitsToDevice call.
  const std::size_t stride = (static_cast<std::size_t>(size.width) * 3 + 3) & ~static_cast<std::size_t>(3);
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(size.height));
  for (int y = 0; y < size.height; ++y) {
    std::copy_n(bitmap.row(y), static_cast<std::size_t>(size.width) * 3,
                rows.data() + stride * static_cast<std::size_t>(y));
  }
  BITMAPINFO info = top_down_24(size);
  SetDIBitsToDevice(dc_, at.x, at.y, static_cast<DWORD>(size.width), static_cast<DWORD>(size.height), 0, 0, 0,
                    static_cast<UINT>(size.height), rows.data(), &info, DIB_RGB_COLORS);
}

}  // namespace ui::win32
