// zavirok-frames: the flag's frames as files, for people who would rather look than read and for
// golden checks.
//
//   zavirok-frames [--style red-green|white-red-white|both] [--frames N] [--preview] OUTPUT

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame_files.h"

namespace {

// The upper bound for --frames. The usage text, the error message and the six-character limit in
// parse_frame_count repeat it, so change them together.
constexpr int kMaximumFrames = 100000;

constexpr const char* kUsage =
    "usage: zavirok-frames [--style red-green|white-red-white|both] [--frames N] [--preview] OUTPUT\n"
    "\n"
    "Writes the saver's frames (550 x 340 pixels) to OUTPUT, whose name must end in one of:\n"
    "  .png  frame N\n"
    "  .gif  frames 1 to N, animated at 55 ms a frame (20 ms with --preview), looping forever;\n"
    "        GIF delays are whole centiseconds, so 55 ms alternates 5 and 6 cs\n"
    "  .bgr  frames 1 to N as raw bytes, each 340 rows of 550 x 3 bytes, top row first,\n"
    "        blue, green, red\n"
    "With --preview each frame is the preview's: its 152 x 112 picture in the top-left corner of\n"
    "the 550 x 340 frame, the rest black.\n"
    "With --style both each frame is 1100 x 340 pixels: Red-Green on the left, White-Red-White\n"
    "on the right.\n"
    "Frame k is the frame after k ticks of the saver from its start, or with --preview after k\n"
    "frames of the preview loop. The picture repeats every 40 frames.\n"
    "Defaults: --style white-red-white, --frames 1. N is a whole number from 1 to 100000.\n";

enum class Format { png, gif, bgr };

// The initial values are what a run without options uses and must agree with the defaults in the
// usage text.
struct Options {
  std::vector<render::FlagStyle> styles = {render::FlagStyle::white_red_white};
  int frames = 1;
  bool preview = false;
  std::string output;
  Format format = Format::bgr;
};

// The comparison is strict, so a bare ".png" (4 characters against 4) is refused: a name needs
// something before its ending. Case matters too, so "a.PNG" does not match.
bool ends_with(std::string_view text, std::string_view ending) {
  return text.size() > ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// Six characters at most keep the value at or below 999999, so the arithmetic cannot overflow.
// "007" gives 7, while "+5", "0" and "100001" give nullopt.
std::optional<int> parse_frame_count(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaximumFrames) return std::nullopt;
  return value;
}

// Returns the exit status 2 for main to pass on, which keeps wrong usage apart from a failed
// write, status 1.
int bad_arguments(const std::string& problem) {
  std::fprintf(stderr, "zavirok-frames: %s\n\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

// Checks all arguments before any frame is rendered or file created. Options are handled from left
// to right: a repeated one overrides the earlier, and --help ends the run unless a bad argument
// came before it.
int main(int argc, char** argv) {
  Options options;
  bool have_output = false;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--style" || argument == "--frames") {
      if (index + 1 >= argc) return bad_arguments(std::string(argument) + " needs a value");
      // Takes the next argument whatever it looks like, so "--style --preview" is reported as an
      // unknown style rather than read as two options.
      const std::string_view value = argv[++index];
      if (argument == "--style") {
        if (value == "red-green") {
          options.styles = {render::FlagStyle::red_green};
        } else if (value == "white-red-white") {
          options.styles = {render::FlagStyle::white_red_white};
        } else if (value == "both") {
          // The order decides the layout: the first style becomes the left half of the picture.
          options.styles = {render::FlagStyle::red_green, render::FlagStyle::white_red_white};
        } else {
          return bad_arguments("unknown style '" + std::string(value) + "'");
        }
      } else {
        const std::optional<int> frames = parse_frame_count(value);
        if (!frames)
          return bad_arguments("--frames wants a whole number from 1 to 100000, not '" + std::string(value) + "'");
        options.frames = *frames;
      }
    } else if (argument == "--preview") {
      // Must be tested before the check for a leading dash, which rejects whatever options remain.
      // An output name that starts with a dash therefore has to be given as "./-a.png".
      options.preview = true;
    } else if (argument.starts_with("-")) {
      return bad_arguments("unknown option '" + std::string(argument) + "'");
    } else if (have_output) {
      return bad_arguments("more than one OUTPUT");
    } else {
      options.output = std::string(argument);
      have_output = true;
    }
  }
  if (!have_output) return bad_arguments("no OUTPUT given");
  if (ends_with(options.output, ".png")) {
    options.format = Format::png;
  } else if (ends_with(options.output, ".gif")) {
    options.format = Format::gif;
  } else if (ends_with(options.output, ".bgr")) {
    options.format = Format::bgr;
  } else {
    return bad_arguments("OUTPUT must end in .png, .gif or .bgr: '" + options.output + "'");
  }

  try {
    // Built inside the try block so that an exception during set-up is reported like a write
    // error. The writers need this fresh sequence, as they count frames from its first picture.
    frames::FrameSequence sequence(options.styles, options.preview);
    switch (options.format) {
      case Format::png:
        // For a PNG the count is the number of the one frame to write; for the other formats it is
        // how many frames to write.
        frames::write_png(options.output, sequence, options.frames);
        break;
      case Format::gif:
        frames::write_gif(options.output, sequence, options.frames,
                          options.preview ? frames::kPreviewIntervalMs : frames::kSaverIntervalMs);
        break;
      case Format::bgr:
        frames::write_bgr(options.output, sequence, options.frames);
        break;
    }
  } catch (const std::exception& error) {
    // The message of a WriteError already names the output and the reason, so the program's name
    // is all that is added.
    std::fprintf(stderr, "zavirok-frames: %s\n", error.what());
    return 1;
  }
  return 0;
}
