/*
 * Builds the application and its form in start, then destroys the form in finish.
 */
#include "support/config_run.h"

namespace testing_support {

void ConfigRun::start(const std::string& arguments) {
  desktop.set_command_line("C:\\WINDOWS\\system32\\Zavirok.scr" + (arguments.empty() ? "" : " " + arguments));
  application.emplace(desktop);
  form = &application->create_form<saver::MainForm>();
}

int ConfigRun::finish() {
  application->destroy_forms();
  // The form is gone by now, so no pointer to it may remain.
  form = nullptr;
  return application->exit_status();
}

}  // namespace testing_support
