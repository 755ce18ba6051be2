// The program in config mode on a fresh simulated desktop, run the way the main routine runs it,
// with the form at hand between its creation, its message loop and its destruction.
#pragma once

#include <optional>
#include <string>

#include "saver/main_form.h"
#include "ui/application.h"
#include "ui/sim/desktop.h"

namespace testing_support {

class ConfigRun {
 public:
  sim::Desktop desktop;
  std::optional<ui::Application> application;
  saver::MainForm* form = nullptr;  // owned by the application

  // Creates the form, so that its start-up sequence runs, with these arguments after the
  // program's name.
  void start(const std::string& arguments = "/c");
  // Shows the dialog and runs the message loop until a close request ends it.
  void loop() { application->run(); }
  // Destroys the form (its shutdown sequence runs) and gives the exit status.
  int finish();

  // The form's window as the simulated desktop holds it.
  const sim::Window& window() const { return *desktop.window(form->handle()); }
};

}  // namespace testing_support
