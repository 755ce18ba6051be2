// The floor of the hack's drawing: a program that only puts one 550 x 340 shared-memory image on
// the root window every 55 ms (at the place of the hack's frame in a 1024 x 768 screen), and never
// writes the image. bench/x11-cpu-share measures the hack against it.
//
//   shm-put-baseline [-display NAME]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const char* display_name = nullptr;
  if (argc == 3 && std::strcmp(argv[1], "-display") == 0) {
    display_name = argv[2];
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: shm-put-baseline [-display NAME]\n");
    return 2;
  }
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "shm-put-baseline: no X display with MIT-SHM\n");
    return 1;
  }
  constexpr int kWidth = 550;
  constexpr int kHeight = 340;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                      ZPixmap, nullptr, &segment, kWidth, kHeight);
  segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * kHeight, IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  GC gc = XCreateGC(display, root, 0, nullptr);
  const int left = (DisplayWidth(display, screen) - 800) / 2 + 140;
  const int top = (DisplayHeight(display, screen) - 600) / 2 + 120;

  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    XShmPutImage(display, root, gc, image, 0, 0, left, top, kWidth, kHeight, False);
    XFlush(display);
    next.tv_nsec += 55'000'000;
    if (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
}
