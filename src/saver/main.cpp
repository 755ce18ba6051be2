#include "saver/main.h"

#include "saver/main_form.h"
#include "saver/single_instance.h"
#include "ui/application.h"
#include "ui/program.h"

namespace saver {

int run_program(ui::Backend& backend, const FormObserver& observe) {
  ui::Application application(backend);
  ui::KernelHandle instance;
  if (!claim_single_instance(backend.system(), kInstanceGuardName, instance)) return 0;
  try {
    application.create_form<MainForm>();
    application.run();
  } catch (const ui::EndProcess&) {
  } catch (const std::exception& error) {
    application.show_exception(error);
  }
  if (observe && application.main_form() != nullptr) observe(static_cast<const MainForm&>(*application.main_form()));
  application.destroy_forms();
  return application.exit_status();
}

}  // namespace saver

// The entry point the backend's start-up calls: one run of the program, nobody watching the form.
int ui::program_main(ui::Backend& backend) { return saver::run_program(backend); }
