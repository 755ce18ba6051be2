#include "saver/main.h"

#include "saver/rk.h"
#include "saver/unit1.h"
#include "ui/application.h"

namespace saver {

int ZavirokMain(ui::Backend& backend) {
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
  application.destroy_forms();
  return application.exit_status();
}

}  // namespace saver
