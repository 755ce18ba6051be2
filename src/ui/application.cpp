/*
 * Owns the program's forms and shows its message boxes, reaching the system only through the
 * backend. Forms enter through adopt, the first becoming the main form; run shows that one and
 * hands control to the backend's loop, which calls back for idle work. The destructor destroys the
 * forms that remain.
 */
#include "ui/application.h"

#include <algorithm>
#include <cctype>

#include "ui/form.h"

namespace ui {

std::string title_from_module_path(std::string_view path) {
  const auto slash = path.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The folder is cut already, so its dots don't count: "C:\a.b\TOOL.EXE" gives "TOOL" here.
  name = name.substr(0, name.find('.'));
  std::string title(name);
  for (std::size_t i = 1; i < title.size(); ++i) {
    // tolower is undefined for negative values, which a plain char above 127 may have.
    title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
  }
  return title;
}

Application::Application(Backend& backend)
    : backend_(backend), title_(title_from_module_path(backend.system().module_file_name())) {}

Application::~Application() { destroy_forms(); }

void Application::adopt(std::unique_ptr<Form> form) {
  if (main_form_ == nullptr) main_form_ = form.get();
  forms_.push_back(std::move(form));
}

void Application::run() {
  // A quit requested before the loop starts keeps the main form from showing.
  if (main_form_ == nullptr || terminated()) return;
  main_form_->show();
  backend_.windows().run_loop(*this);
}

void Application::process_messages() { backend_.windows().pump(); }

void Application::terminate() { backend_.windows().quit(); }

bool Application::terminated() const { return backend_.windows().quit_requested(); }

void Application::destroy_forms() {
  while (!forms_.empty()) {
    forms_.back()->destroy();
    // Cleared before pop_back frees the form, so main_form_ never dangles.
    if (main_form_ == forms_.back().get()) main_form_ = nullptr;
    forms_.pop_back();
  }
}

void Application::show_message(std::string_view text) { show_box(text, SystemServices::BoxKind::plain); }

void Application::show_exception(const std::exception& error) {
  failed_ = true;
  show_box(error.what(), SystemServices::BoxKind::error);
}

void Application::show_box(std::string_view text, SystemServices::BoxKind kind) {
  const auto show = [&] { backend_.system().message_box(text, title_, kind); };
  if (message_box_guard_) {
    message_box_guard_(show);
  } else {
    show();
  }
}

bool Application::has_idle_work() const {
  return std::any_of(forms_.begin(), forms_.end(), [](const auto& form) { return form->has_mouse_work(); });
}

void Application::idle_event() {
  for (const auto& form : forms_) form->update_mouse_control();
}

}  // namespace ui
