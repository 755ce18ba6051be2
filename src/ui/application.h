// The application: the title, the forms, the message loop and the standard error box.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"

namespace ui {

class Form;

// The application's title from the executable's path: the file name without its folder, cut
// before the first dot, every character after the first in lower case ("C:\x\ZAVIROK.SCR" gives
// "Zavirok").
std::string title_from_module_path(std::string_view path);

class Application final : private IdleSink {
 public:
  explicit Application(Backend& backend);
  ~Application() override;

  Backend& backend() const { return backend_; }
  const std::string& title() const { return title_; }

  // Creates a form and runs its on_create. The first form created is the main form. When on_create
  // fails, the error is shown and the process ends (EndProcess is thrown); the form stays with the
  // application so that destroy_forms() runs its on_destroy.
  template <class F, class... Args>
  F& create_form(Args&&... args) {
    auto form = std::make_unique<F>(*this, std::forward<Args>(args)...);
    F& created = *form;
    adopt(std::move(form));
    created.create();
    return created;
  }
  Form* main_form() const { return main_form_; }

  // Shows the main form and dispatches messages until terminate().
  void run();
  // Handles every pending message, then returns.
  void process_messages();
  void terminate();
  bool terminated() const;

  // The last created first, each one's on_destroy before it goes.
  void destroy_forms();

  // One OK button, captioned with the title.
  void show_message(std::string_view text);
  // The standard error box for an error that escaped an event handler.
  void show_exception(const std::exception& error);

  // The program then ends with status 1.
  void show_error(std::string_view text) {
    show_message(text);
    mark_failed();
  }

  // Runs around every message box the application shows: it is handed the showing of the box,
  // and must run it once (for instance with a hidden cursor shown while the box is up). None by
  // default.
  using MessageBoxGuard = std::function<void(const std::function<void()>& show_box)>;
  void set_message_box_guard(MessageBoxGuard guard) { message_box_guard_ = std::move(guard); }

  // 0 for a normal end, 1 once the program has shown an error.
  int exit_status() const { return failed_ ? 1 : 0; }
  void mark_failed() { failed_ = true; }

  // Runs an event handler; an error escaping it is shown in the standard error box and the rest of
  // the handler is skipped. EndProcess passes through.
  template <class Handler>
  void dispatch(Handler&& handler) {
    try {
      handler();
    } catch (const std::exception& error) {
      show_exception(error);
    }
  }

 private:
  void adopt(std::unique_ptr<Form> form);
  void idle_event() override;
  void show_box(std::string_view text, SystemServices::BoxKind kind);

  Backend& backend_;
  std::string title_;
  std::vector<std::unique_ptr<Form>> forms_;
  Form* main_form_ = nullptr;  // one of forms_
  MessageBoxGuard message_box_guard_;
  bool failed_ = false;
};

}  // namespace ui
