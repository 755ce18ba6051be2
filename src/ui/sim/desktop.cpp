// The simulated desktop's clock and message loop, its journal, and what is left of the system's
// services: the command line, sleeping, message boxes, timers, bitmaps and the system's colours.
#include "ui/sim/desktop.h"

#include <cstdio>
#include <utility>

#include "ui/bitmap.h"
#include "ui/sim/window_surface.h"

namespace sim {

// Does not return: callers count on the throw to leave the message loop.
void stall(std::string message) {
  std::fprintf(stderr, "simulated desktop: %s\n", message.c_str());
  throw Stalled{std::move(message)};
}

Desktop::Desktop()
    : controls_(std::make_unique<SimControls>([this](std::string entry) { record(std::move(entry)); }, *this)) {
  set_display({1024, 768, 32}, {{1024, 768, 32}, {800, 600, 32}, {800, 600, 24}, {640, 480, 32}});
  // The taskbar takes the bottom 30 rows, 738 to 768, of the display set just above.
  taskbar_ = add_foreign_window("Shell_TrayWnd", {0, 738, 1024, 768}, true);
}

Desktop::~Desktop() = default;

// The entry is in the journal before on_call runs, so the hook finds it there.
void Desktop::record(std::string entry) {
  journal_.add(entry);
  if (on_call) on_call(entry);
}

void Desktop::at(std::uint64_t time, std::function<void()> action) { actions_.emplace(time, std::move(action)); }

bool Desktop::run_due_actions() {
  bool ran = false;
  while (!actions_.empty() && actions_.begin()->first <= now_) {
    // Taken out of the map before it runs, so the action may schedule others through at(). One
    // scheduled for the present time or earlier still runs in this loop.
    auto action = std::move(actions_.begin()->second);
    actions_.erase(actions_.begin());
    action();
    ran = true;
  }
  return ran;
}

// One message, in the order Windows hands them out: posted input, then paint, then timers.
bool Desktop::dispatch_next() {
  // Scripted actions come first, as they may post the input or cause the paint that is handed out
  // below.
  const bool acted = run_due_actions();
  if (!queue_.empty()) {
    // Copied and removed before delivery, so a handler that calls pump() does not get the same
    // input again.
    const Input input = queue_.front();
    queue_.pop_front();
    deliver(input);
    return true;
  }
  for (auto& [handle, w] : windows_) {
    if (w.own && w.exists && w.visible && !w.invalid.empty() && w.sink != nullptr) {
      const ui::Rect update = w.invalid;
      // Cleared before the paint, so an area invalidated during paint_event() stays marked for a
      // later one. Returning after one window also avoids walking on through windows_ after a
      // handler may have changed it.
      w.invalid = {};
      w.paint_count += 1;
      WindowSurface surface(*this, handle, false);
      w.sink->paint_event(surface, update);
      return true;
    }
  }
  auto due = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.due <= now_ && (due == timers_.end() || it->second.due < due->second.due)) due = it;
  }
  if (due != timers_.end()) {
    // Set before the event, because the handler may stop the timer and erase this entry. Counting
    // from now_ drops missed ticks: a 100 ms timer due at 200 but served at 450 fires once and is
    // next due at 550.
    due->second.due = now_ + due->second.interval;
    due->second.sink->timer_event();
    return true;
  }
  // An action alone counts as progress, so run_loop() looks for messages again before it goes
  // idle.
  return acted;
}

// Jumps the clock to the earliest action or timer instead of waiting: at 120, with an action at
// 500 and a timer due at 300, now_ becomes 300. Returns false when there is neither.
bool Desktop::advance_time() {
  std::optional<std::uint64_t> next;
  if (!actions_.empty()) next = actions_.begin()->first;
  for (const auto& [handle, timer] : timers_) {
    if (!next || timer.due < *next) next = timer.due;
  }
  if (!next) return false;
  // A repeating timer always supplies a next time, so without this limit a loop that nobody quits
  // would run forever.
  if (*next > time_limit_) {
    stall("virtual time limit of " + std::to_string(time_limit_) + " ms reached in the message loop");
  }
  now_ = std::max(now_, *next);
  return true;
}

void Desktop::run_loop(ui::IdleSink& idle) {
  record("GetMessageA()");
  while (!quit_) {
    if (dispatch_next()) continue;
    idle.idle_event();
    if (quit_) break;
    // The idle handler may have caused a repaint or other work, which must be handled at the
    // present time before the clock moves.
    if (dispatch_next()) continue;
    if (!advance_time()) {
      stall("the message loop would wait forever: no timer runs and no input is scripted");
    }
  }
}

// Handles what is due now, without idle events and without moving the clock.
void Desktop::pump() {
  while (!quit_ && dispatch_next()) {
  }
}

void Desktop::quit() {
  if (!quit_) record("PostQuitMessage(0)");
  quit_ = true;
}

std::string Desktop::command_line() { return command_line_; }

std::string Desktop::module_file_name() { return module_file_name_; }

void Desktop::sleep(unsigned milliseconds) {
  record("Sleep(" + std::to_string(milliseconds) + ")");
  // Returns at once. Timers and actions that fall due in the slept time wait for the next
  // dispatch.
  now_ += milliseconds;
}

void Desktop::message_box(std::string_view text, std::string_view caption, BoxKind kind) {
  record("MessageBoxA(" + quoted(text) + ", " + quoted(caption) + ", " +
         (kind == BoxKind::error ? "MB_ICONERROR" : "MB_OK") + ")");
  boxes_.push_back({std::string(text), std::string(caption), kind});
  if (on_message_box) on_message_box(boxes_.back());
}

ui::Handle Desktop::start_timer(unsigned milliseconds, ui::TimerSink& sink) {
  const ui::Handle handle = next_handle_++;
  // The sink is kept as a bare pointer, so its owner must stop the timer before the sink goes
  // away.
  timers_[handle] = {milliseconds, now_ + milliseconds, &sink};
  record("SetTimer(" + std::to_string(milliseconds) + ") = " + hex(handle));
  return handle;
}

void Desktop::stop_timer(ui::Handle timer) {
  record("KillTimer(" + hex(timer) + ")");
  timers_.erase(timer);
}

namespace {

// A bitmap's pixels whose release is written to the journal like the DIB section it stands for.
class JournaledBitmap final : public ui::BitmapStorage {
 public:
  JournaledBitmap(ui::Size size, std::function<void(std::string)> record) : pixels_(size), record_(std::move(record)) {}
  ~JournaledBitmap() override {
    record_("DeleteObject(DIB " + std::to_string(pixels_.size().width) + " x " + std::to_string(pixels_.size().height) +
            ")");
  }
  ui::Size size() const override { return pixels_.size(); }
  std::uint8_t* row(int y) override { return pixels_.row(y); }
  const std::uint8_t* row(int y) const override { return pixels_.row(y); }

 private:
  ui::MemoryBitmapStorage pixels_;
  std::function<void(std::string)> record_;
};

}  // namespace

std::unique_ptr<ui::BitmapStorage> Desktop::create_bitmap(ui::Size size) {
  record("CreateDIBSection(" + std::to_string(size.width) + ", " + std::to_string(size.height) + ", 24)");
  // The callback holds this desktop, so the bitmap must be released while the desktop still
  // exists.
  return std::make_unique<JournaledBitmap>(size, [this](std::string entry) { record(std::move(entry)); });
}

// The colours of the classic Windows scheme.
ui::Color Desktop::system_color(int index) {
  switch (index) {
    case 5:
      return ui::rgb(255, 255, 255);  // COLOR_WINDOW
    case 8:
      return ui::rgb(0, 0, 0);  // COLOR_WINDOWTEXT
    case 15:
      return ui::rgb(212, 208, 200);  // COLOR_BTNFACE
    default:
      return ui::rgb(128, 128, 128);
  }
}

}  // namespace sim
