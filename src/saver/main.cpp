#include "saver/main.h"

#include "saver/rk.h"
#include "saver/unit1.h"
#include "ui/application.h"
#include "ui/program.h"

namespace saver {

int ZavirokMain(ui::Backend& backend, const FormObserver& observe) {
  ui::Application application(backend);
  ui::KernelHandle instance;
  if (!EnsureSingleInstance(backend.system(), "Zavirok", instance)) return 0;
  application.initialize();
  try {
    application.create_form<TForm1>();
    application.run();
  } catch (const ui::EndProcess&) {
  } catch (const std::exception& error) {
    application.show_exception(error);
  }
  if (observe && application.main_form() != nullptr) observe(static_cast<const TForm1&>(*application.main_form()));
  application.destroy_forms();
  return application.exit_status();
}

}  // namespace saver

// The entry point the backend's start-up calls: one run of the program, nobody watching the form.
int ui::program_main(ui::Backend& backend) { return saver::ZavirokMain(backend); }
