// The numbers the Windows saver and the XScreenSaver hack share: the stage the flag waves on, the
// frame's place on it, and the time between frames.
#pragma once

namespace render {

// The saver's screen, black, with the frame's top-left corner at (140, 120); the hack draws the
// same stage scaled.
inline constexpr int kStageWidth = 800;
inline constexpr int kStageHeight = 600;
inline constexpr int kFrameLeftOnStage = 140;
inline constexpr int kFrameTopOnStage = 120;

// Milliseconds from one frame to the next when nothing else is chosen, and the range a choice may
// take. The dialog's speed runs the other way: 1 ms is the fastest.
inline constexpr int kDefaultTickInterval = 55;
inline constexpr int kFastestTickInterval = 1;
inline constexpr int kSlowestTickInterval = 100;

}  // namespace render
