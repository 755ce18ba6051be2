#include "saver/main.h"

#include "saver/main_form.h"
#include "saver/single_instance.h"
#include "ui/application.h"

namespace saver {

int run_program(ui::Backend& backend, const FormObserver& observe) {
  ui::Application application(backend);
  ui::KernelHandle instance;
  if (!claim_single_instance(backend.system(), kInstanceGuardName, instance)) return 0;
  application.initialize();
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
