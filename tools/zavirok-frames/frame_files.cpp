/*
 * Renders the flag's frames one after another and encodes them as raw bytes, one PNG or an
 * animated GIF. The sequence keeps the wave state between calls, so a writer reaches frame k by
 * asking for the next frame k times on a fresh sequence. Output goes through a temporary file
 * whose descriptor is handed to a stdio stream or to the GIF encoder. That owner has to be closed,
 * and its result checked, before the rename, because buffered bytes may still fail to reach the
 * disk. Failures travel as exceptions, and unwinding closes the encoder or stream first and then
 * deletes the temporary file.
 */
#include "frame_files.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "render/full_screen.h"
#include "render/preview.h"

namespace frames {

// Gives every style its own wave tables and bitmap, so animating one panel never advances another.
// The preview set-up works on both the bitmap and the tables, so it has to follow them.
FrameSequence::FrameSequence(const std::vector<render::FlagStyle>& styles, bool preview) : preview_(preview) {
  for (const render::FlagStyle style : styles) {
    Panel& panel = *panels_.emplace_back(std::make_unique<Panel>());
    panel.style = style;
    panel.state.build_wave_tables(render::kFullScreenAmplitudeY, render::kFullScreenAmplitudeX);
    render::initialise_frame_bitmap(panel.frame);
    if (preview_) render::set_up_preview(panel.frame, panel.state);
  }
  // The combined picture is sized after the loop because width() counts the panels: two of them
  // give 2 * 550 = 1100 pixels. With a single panel it stays unset and unused.
  if (panels_.size() > 1) {
    side_by_side_.set_pixel_format(ui::PixelFormat::bgr24);
    side_by_side_.set_width(width());
    side_by_side_.set_height(render::kFrameHeight);
  }
}

// Advances every panel by one frame and returns a reference to a bitmap that the following call
// overwrites, so a caller must finish with one picture before asking for the next.
const ui::Bitmap& FrameSequence::next() {
  for (const std::unique_ptr<Panel>& panel : panels_) {
    if (preview_) {
      render::rasterise_preview_frame(panel->frame, panel->state, panel->style);
    } else {
      render::rasterise_frame(panel->frame, panel->state, panel->style);
    }
  }
  if (panels_.size() == 1) return panels_.front()->frame;
  constexpr std::size_t kPanelRowBytes = static_cast<std::size_t>(render::kFrameWidth) * render::kBytesPerPixel;
  for (int y = 0; y < render::kFrameHeight; ++y) {
    std::uint8_t* row = side_by_side_.scan_line(y);
    for (std::size_t index = 0; index < panels_.size(); ++index) {
      // Panel 1 starts at byte 1 * 550 * 3 = 1650 of the row. Copying exactly that many bytes per
      // panel keeps any row padding of the source out of its neighbour.
      std::memcpy(row + index * kPanelRowBytes, panels_[index]->frame.scan_line(y), kPanelRowBytes);
    }
  }
  return side_by_side_;
}

// Subtracts two rounded-down end times instead of rounding the interval itself, so the error never
// accumulates. At 55 ms, frame 2 ends at 110 / 10 = 11 and starts at 55 / 10 = 5, which gives 6.
int gif_delay_centiseconds(int frame, int interval_ms) {
  const long long end = static_cast<long long>(frame) * interval_ms / 10;
  const long long start = static_cast<long long>(frame - 1) * interval_ms / 10;
  return static_cast<int>(end - start);
}

namespace {

std::string error_text(int error) { return std::strerror(error); }

// A new file beside the output, removed again unless commit() renames it over the output.
class TemporaryOutput {
 public:
  // For "out/a.gif" in process 42 the first name tried is "out/.a.gif.42.0.tmp". Staying in the
  // output's folder keeps the later rename within one directory.
  explicit TemporaryOutput(const std::string& output) : output_(output) {
    const std::size_t slash = output.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : output.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporary_ = folder + "." + name + "." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".tmp";
      // O_EXCL makes open fail with EEXIST when the name is taken, so an existing file is never
      // truncated; that error alone moves on to the next number.
      descriptor_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (descriptor_ >= 0) return;
      if (errno != EEXIST) break;
    }
    // Saved at once, since the string work that follows may change errno.
    const int error = errno;
    temporary_.clear();
    throw WriteError("cannot write " + output_ + ": " + error_text(error));
  }
  // A descriptor that was taken is -1 here and is not closed twice. After a commit the temporary
  // name no longer exists, so nothing is unlinked.
  ~TemporaryOutput() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
  }
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  // The descriptor of the temporary file; whoever takes it closes it.
  int take_descriptor() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
  }

  [[noreturn]] void fail(const std::string& reason) const {
    throw WriteError("cannot write " + output_ + ": " + reason);
  }

  // Call it after the stream or encoder has been closed successfully. If the rename fails,
  // committed_ stays false and the destructor removes the temporary file.
  void commit() {
    if (rename(temporary_.c_str(), output_.c_str()) != 0) fail(error_text(errno));
    committed_ = true;
  }

 private:
  std::string output_;
  std::string temporary_;
  int descriptor_ = -1;
  bool committed_ = false;
};

// Ignores the result of fclose, which suits error paths where the file is discarded anyway; a
// successful write goes through close_stream instead.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// fdopen leaves the descriptor open when it fails, so it is closed here, with errno saved first
// because close may change it.
File open_stream(TemporaryOutput& temporary) {
  const int descriptor = temporary.take_descriptor();
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    const int error = errno;
    close(descriptor);
    temporary.fail(error_text(error));
  }
  return File(file);
}

// Flushes and closes the stream, reporting a failed write (a full disk shows only here).
void close_stream(TemporaryOutput& temporary, File file) {
  // Read before fclose, which destroys the stream. The errno of an earlier failed write is gone by
  // now, so EIO stands in for it.
  const bool failed = std::ferror(file.get()) != 0;
  if (std::fclose(file.release()) != 0) temporary.fail(error_text(errno));
  if (failed) temporary.fail(error_text(EIO));
}

// libpng reports errors by longjmp: nothing with a destructor lives in this function's frame.
bool write_png_rows(std::FILE* file, int width, int height, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Has to be armed before the first call that writes. An error in a later call returns here with
  // a nonzero value; png and info are not changed after this point, so both are still valid to
  // free.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);  // the frame's bytes are blue, green, red
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Every byte the renderer writes is 0, 200 or 255, so the 27 colours made of those values are
// the whole palette of every frame.
constexpr int kPaletteSize = 32;
// Gives the base-3 digit of a channel value, or -1 for a value outside the three levels, which
// write_gif turns into an error.
constexpr int level_index(std::uint8_t value) { return value == 0 ? 0 : value == 200 ? 1 : value == 255 ? 2 : -1; }
constexpr GifByteType kLevels[3] = {0, 200, 255};

struct GifCloser {
  void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

}  // namespace

// Writes row by row, width times 3 bytes each, so the file holds no header and no row padding.
void write_bgr(const std::string& output, FrameSequence& frames, int count) {
  TemporaryOutput temporary(output);
  File file = open_stream(temporary);
  for (int k = 1; k <= count; ++k) {
    const ui::Bitmap& frame = frames.next();
    const std::size_t row_bytes = static_cast<std::size_t>(frame.width()) * render::kBytesPerPixel;
    for (int y = 0; y < frame.height(); ++y) {
      if (std::fwrite(frame.scan_line(y), 1, row_bytes, file.get()) != row_bytes) temporary.fail(error_text(errno));
    }
  }
  close_stream(temporary, std::move(file));
  temporary.commit();
}

// Expects frame_number to be at least 1. Every earlier frame is still rendered, because each
// builds on the wave state left by the one before; the last one alone is encoded.
void write_png(const std::string& output, FrameSequence& frames, int frame_number) {
  const ui::Bitmap* frame = nullptr;
  for (int k = 1; k <= frame_number; ++k) frame = &frames.next();
  std::vector<png_bytep> rows(static_cast<std::size_t>(frame->height()));
  for (int y = 0; y < frame->height(); ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(frame->scan_line(y));

  TemporaryOutput temporary(output);
  File file = open_stream(temporary);
  if (!write_png_rows(file.get(), frame->width(), frame->height(), rows.data()))
    temporary.fail("the PNG encoder failed");
  close_stream(temporary, std::move(file));
  temporary.commit();
}

void write_gif(const std::string& output, FrameSequence& frames, int count, int interval_ms) {
  TemporaryOutput temporary(output);
  const int descriptor = temporary.take_descriptor();
  int error = 0;
  // On success the encoder owns the descriptor and closes it; on failure it is still ours to
  // close.
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpenFileHandle(descriptor, &error));
  if (!gif) {
    close(descriptor);
    temporary.fail(GifErrorString(error));
  }
  // Reads the error from the open encoder, so it cannot be used once gif has been released.
  const auto check = [&](int status) {
    if (status == GIF_ERROR) temporary.fail(GifErrorString(gif->Error));
  };

  // A GIF colour table's size must be a power of two, so 27 colours take a table of 32.
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> palette(GifMakeMapObject(kPaletteSize, nullptr),
                                                                       &GifFreeMapObject);
  if (!palette) temporary.fail("out of memory");
  for (int blue = 0; blue < 3; ++blue) {
    for (int green = 0; green < 3; ++green) {
      for (int red = 0; red < 3; ++red) {
        // Blue, green and red are the digits of a base-3 number: blue 200, green 255, red 0 lands
        // at 1 * 9 + 2 * 3 + 0 = 15. The pixel loop below must use the same formula.
        GifColorType& colour = palette->Colors[blue * 9 + green * 3 + red];
        colour.Red = kLevels[red];
        colour.Green = kLevels[green];
        colour.Blue = kLevels[blue];
      }
    }
  }

  // Selects GIF89a, which the extension blocks need. It comes before the screen descriptor because
  // that call writes the header.
  EGifSetGifVersion(gif.get(), true);
  const int width = frames.width();
  const int height = render::kFrameHeight;
  check(EGifPutScreenDesc(gif.get(), width, height, 8, 0, palette.get()));
  // Loop forever (the NETSCAPE2.0 extension with a loop count of 0).
  const GifByteType loop[3] = {1, 0, 0};
  check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE));
  check(EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0"));
  check(EGifPutExtensionBlock(gif.get(), 3, loop));
  check(EGifPutExtensionTrailer(gif.get()));

  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (int k = 1; k <= count; ++k) {
    const ui::Bitmap& frame = frames.next();
    GraphicsControlBlock control{};
    // Every frame covers the whole screen, so nothing has to be erased between frames.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = gif_delay_centiseconds(k, interval_ms);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
    check(EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr));
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* pixel = frame.scan_line(y);
      for (int x = 0; x < width; ++x, pixel += 3) {
        const int blue = level_index(pixel[0]), green = level_index(pixel[1]), red = level_index(pixel[2]);
        if (blue < 0 || green < 0 || red < 0)
          temporary.fail("a colour outside the palette at frame " + std::to_string(k));
        line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(blue * 9 + green * 3 + red);
      }
      check(EGifPutLine(gif.get(), line.data(), width));
    }
  }
  // Released first so that GifCloser does not close it again. Closing writes the end of the file,
  // so its failure must stop the commit.
  if (EGifCloseFile(gif.release(), &error) == GIF_ERROR) temporary.fail(GifErrorString(error));
  temporary.commit();
}

}  // namespace frames
