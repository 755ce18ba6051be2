#include "x11/connection.h"

#include <cstdlib>

namespace x11 {

// Errors hang on the display they came from (Xlib's list of extension data), since Xlib's error
// handler is one function for the whole process and gets only the display and the error.
struct Connection::ErrorRecord {
  bool has_error = false;
  ProtocolError first;
};

namespace {

// Extension data numbers of real extensions are never negative.
constexpr int kErrorRecordNumber = -0x7a76;

XExtData** extension_list(Display* display) {
  XEDataObject object;
  object.display = display;
  return XEHeadOfExtensionList(object);
}

template <class Record>
Record* find_record(Display* display) {
  XExtData* data = XFindOnExtensionList(extension_list(display), kErrorRecordNumber);
  return data == nullptr ? nullptr : reinterpret_cast<Record*>(data->private_data);
}

template <class Record>
int free_record(XExtData* data) {
  delete reinterpret_cast<Record*>(data->private_data);
  data->private_data = nullptr;
  return 0;
}

template <class Record>
int record_error(Display* display, XErrorEvent* event) {
  Record* record = find_record<Record>(display);
  if (record == nullptr || record->has_error) return 0;
  record->has_error = true;
  record->first.error_code = event->error_code;
  record->first.request_code = event->request_code;
  record->first.minor_code = event->minor_code;
  record->first.resource = event->resourceid;
  char text[256] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  record->first.text = text;
  return 0;
}

}  // namespace

Connection::Connection(const std::string& display_name)
    : display_(XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str())),
      errors_(nullptr),
      previous_handler_(nullptr) {
  if (display_ == nullptr) {
    const char* name = display_name.empty() ? std::getenv("DISPLAY") : display_name.c_str();
    if (name == nullptr || *name == '\0') throw HackError("cannot open the X display: DISPLAY is not set");
    throw HackError("cannot open the X display '" + std::string(name) + "'");
  }
  // Xlib frees the entry with free() when the display closes, after free_private.
  auto* data = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
  if (data == nullptr) {
    XCloseDisplay(display_);
    throw HackError("out of memory");
  }
  errors_ = new ErrorRecord;
  data->number = kErrorRecordNumber;
  data->free_private = free_record<ErrorRecord>;
  data->private_data = reinterpret_cast<XPointer>(errors_);
  XAddToExtensionList(extension_list(display_), data);
  previous_handler_ = XSetErrorHandler(record_error<ErrorRecord>);
}

Connection::~Connection() {
  XCloseDisplay(display_);
  XSetErrorHandler(previous_handler_);
}

std::optional<ProtocolError> Connection::take_error() {
  if (!errors_->has_error) return std::nullopt;
  errors_->has_error = false;
  return std::move(errors_->first);
}

}  // namespace x11
