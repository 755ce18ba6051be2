// Components, controls and fonts: the base of everything a form holds.
#pragma once

#include <functional>
#include <string>

#include "ui/types.h"

namespace ui {

class Application;
class Component;
class Form;

using NotifyEvent = std::function<void(Component* sender)>;

// A part of the program that lives inside the form library. Its owner is the component whose
// events it reports as sender; C++ membership, not the owner, decides its lifetime.
class Component {
 public:
  Component(Application& application, Component* owner) : application_(application), owner_(owner) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Application& application() const { return application_; }
  Component* owner() const { return owner_; }  // not owned

 private:
  Application& application_;
  Component* owner_;
};

// A font whose every change is reported to the one who holds it.
class Font {
 public:
  const FontSpec& description() const { return description_; }
  void assign(const FontSpec& wanted) {
    if (wanted == description_) return;
    description_ = wanted;
    changed();
  }
  void set_name(std::string name) {
    FontSpec wanted = description_;
    wanted.name = std::move(name);
    assign(wanted);
  }
  void set_height(int height) {
    FontSpec wanted = description_;
    wanted.height = height;
    assign(wanted);
  }
  void set_color(Color color) {
    FontSpec wanted = description_;
    wanted.color = color;
    assign(wanted);
  }
  int height() const { return description_.height; }
  Color color() const { return description_.color; }

  std::function<void()> on_change;

 private:
  void changed() {
    if (on_change) on_change();
  }
  FontSpec description_;
};

// A control placed on a form: bounds in the form's client coordinates, visibility, hint, font.
class Control : public Component {
 public:
  Control(Application& application, Component* owner);
  ~Control() override;

  // Places the control on a form (or takes it off with nullptr).
  void set_parent(Form* parent);
  Form* parent() const { return parent_; }  // not owned

  int left() const { return bounds_.left; }
  int top() const { return bounds_.top; }
  int width() const { return bounds_.width(); }
  int height() const { return bounds_.height(); }
  Rect bounds() const { return bounds_; }
  void set_bounds(int left, int top, int width, int height);
  void set_width(int width) { set_bounds(left(), top(), width, height()); }
  void set_height(int height) { set_bounds(left(), top(), width(), height); }

  bool visible() const { return visible_; }
  void set_visible(bool visible);

  const std::string& hint() const { return hint_; }
  void set_hint(std::string hint);
  bool show_hint() const { return show_hint_; }
  void set_show_hint(bool show) {
    if (show == show_hint_) return;
    show_hint_ = show;
    hint_changed();
  }

  Font& font() { return font_; }
  const Font& font() const { return font_; }

  // True for controls that draw on their parent's surface and have no window of their own.
  virtual bool windowless() const { return true; }

 protected:
  virtual void bounds_changed() {}
  virtual void visibility_changed() {}
  virtual void hint_changed() {}
  virtual void parent_changed() {}

 private:
  Form* parent_ = nullptr;
  Rect bounds_;
  bool visible_ = true;
  std::string hint_;
  bool show_hint_ = false;
  Font font_;
};

}  // namespace ui
