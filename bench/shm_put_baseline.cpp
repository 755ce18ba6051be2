// The floor of the hack's drawing: a program that only puts one shared-memory image of the hack's
// picture (550 x 340 pixels, times SCALE each way) on the root window every INTERVAL ms, at the
// place of the hack's frame on that screen, and never writes the image. bench/x11-cpu-share
// measures the hack against it.
//
//   shm-put-baseline [-display NAME] [-scale SCALE] [-interval MS]   (SCALE 1, MS 55 by default)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const char* display_name = nullptr;
  int scale = 1;
  long interval_ms = 55;
  for (int index = 1; index + 1 < argc; index += 2) {
    if (std::strcmp(argv[index], "-display") == 0) {
      display_name = argv[index + 1];
    } else if (std::strcmp(argv[index], "-scale") == 0) {
      scale = std::atoi(argv[index + 1]);
    } else if (std::strcmp(argv[index], "-interval") == 0) {
      interval_ms = std::atol(argv[index + 1]);
    } else {
      scale = 0;
    }
  }
  if (argc % 2 == 0 || scale < 1 || interval_ms < 1) {
    std::fprintf(stderr, "usage: shm-put-baseline [-display NAME] [-scale SCALE] [-interval MS]\n");
    return 2;
  }
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "shm-put-baseline: no X display with MIT-SHM\n");
    return 1;
  }
  const int width = 550 * scale;
  const int height = 340 * scale;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                      ZPixmap, nullptr, &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height),
             IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  GC gc = XCreateGC(display, root, 0, nullptr);
  const int left = (DisplayWidth(display, screen) - 800 * scale) / 2 + 140 * scale;
  const int top = (DisplayHeight(display, screen) - 600 * scale) / 2 + 120 * scale;

  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    XShmPutImage(display, root, gc, image, 0, 0, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                 False);
    XFlush(display);
    next.tv_nsec += interval_ms * 1'000'000;
    while (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
}
