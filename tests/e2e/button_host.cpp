// A Windows program with one form and one RingButton on it, for the end-to-end tests of the button.
// The form's client area is 200 x 100 at a frame position of (100, 100), coloured $563412; the
// button is the dialog's kind (75 x 25, face $D8E9EC, caption "Ok" in MS Sans Serif of height
// -11) at (40, 30) of the client area. Each on_click shows the number of clicks so far in the
// form's caption ("Ring button host, clicks: 2"); the program ends when its window is closed, with
// that number as its exit status.
#include <windows.h>

#include <string>

#include "controls/ring_button.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/win32/backend.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  ui::win32::Win32Backend backend(instance);
  ui::Application application(backend);
  ui::Form& form = application.create_form<ui::Form>();
  form.set_caption("Ring button host");
  form.set_border_style(ui::BorderStyle::single);
  form.set_left(100);
  form.set_top(100);
  form.set_client_size(200, 100);
  form.set_color(0x563412);

  controls::RingButton button(application, &form);
  button.set_parent(&form);
  button.set_bounds(40, 30, 75, 25);
  button.set_font({"MS Sans Serif", -11, ui::kBlack});
  button.set_caption("Ok");
  button.set_face_color(0xD8E9EC);
  int clicks = 0;
  button.on_click = [&](ui::Component*) {
    ++clicks;
    form.set_caption("Ring button host, clicks: " + std::to_string(clicks));
  };

  application.run();
  return clicks;
}
