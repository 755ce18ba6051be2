/*
 * Turns two records of what a program asked of Windows, a journal of entries and a Wine relay
 * trace, into lists of calls written in one common text form, so that the lists can be compared
 * call by call. JournalReader and TraceReader each walk their record once, replacing raw handles
 * with names and noting what kind of window a call is about. compared_calls then drops what the
 * allowances permit, numbers the handles again and folds repetitions that depend on timing, and
 * first_difference reports where the two lists part. The readers share no state but have to agree
 * on every character of a call's text, so a change to the form in one needs the same change in the
 * other.
 */
#include "os_calls.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace zavirok::e2e {

namespace {

// --- Names for handles ----------------------------------------------------------------------------

// A handle is named by its kind and the order in which it first appeared: H1, H2 for windows, O1 for
// kernel objects, K1 for registry keys, T1 for timers. A handle that is closed loses its name, so a
// value the system gives out again gets a new one, as a new handle on the other side does.
class HandleNames {
 public:
  // The kind is part of the key, so a window and a timer with the same raw value get separate
  // names. A value seen for the first time takes the next number of its kind: raw 0x54 may be H1,
  // and after release() the same 0x54 comes back as H2.
  std::string name(char kind, std::uint64_t raw) {
    const auto key = std::make_pair(kind, raw);
    if (const auto it = live_.find(key); it != live_.end()) return it->second;
    const std::string made = std::string(1, kind) + std::to_string(++counters_[kind]);
    live_.emplace(key, made);
    return made;
  }
  // The name, then forgotten: for the argument of a call that closes the handle.
  std::string release(char kind, std::uint64_t raw) {
    // A handle that was not seen before still gets a name here and uses up a number, so closing it
    // leaves a readable call.
    std::string named = name(kind, raw);
    live_.erase(std::make_pair(kind, raw));
    return named;
  }

 private:
  std::map<std::pair<char, std::uint64_t>, std::string> live_;
  // The last number given for each kind. It is not lowered on release, which keeps the names of
  // closed handles from being given out again.
  std::map<char, int> counters_;
};

// Escapes the quote and the backslash and copies all other bytes. That is enough for renamed() to
// find the end of the text: a"b becomes "a\"b", and its middle quote does not close it.
std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string bool_text(bool value) { return value ? "TRUE" : "FALSE"; }

// Values other than the three listed, 0xFFFFFFFF among them, come out as WAIT_FAILED.
std::string wait_text(std::uint32_t result) {
  switch (result) {
    case 0:
      return "WAIT_OBJECT_0";
    case 0x80:
      return "WAIT_ABANDONED";
    case 0x102:
      return "WAIT_TIMEOUT";
    default:
      return "WAIT_FAILED";
  }
}

// The trace gives the access mask as a number, and this turns it into the word form. A mask other
// than the two named stays in hexadecimal, so 0x1 gives "0x1"; the longest result, 0xFFFFFFFF,
// needs 11 of the 16 characters.
std::string access_text(std::uint32_t access) {
  if (access == 0xF003F) return "KEY_ALL_ACCESS";
  if (access == 0x20019) return "KEY_READ";
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", access);
  return text;
}

// The names of the messages the program sends its controls; "" for another.
std::string message_name(std::uint32_t message) {
  switch (message) {
    case 0x30:
      return "WM_SETFONT";
    case 0x143:
      return "CB_ADDSTRING";
    case 0x147:
      return "CB_GETCURSEL";
    case 0x14B:
      return "CB_RESETCONTENT";
    case 0x14E:
      return "CB_SETCURSEL";
    case 0x404:
      return "TTM_ADDTOOLA";
    case 0x405:
      return "TTM_DELTOOLA";
    case 0x40C:
      return "TTM_UPDATETIPTEXTA";
    default:
      return "";
  }
}

// --- The journal's entries --------------------------------------------------------------------------

// An entry split as it is written: `Function(argument, argument) = result`.
struct Entry {
  std::string function;
  // Each argument keeps its quotes and braces as written, so it can be copied straight into a
  // call's text.
  std::vector<std::string> arguments;
  std::string result;  // what follows " = ", or ""
};

// Splits at commas that stand outside quotes and nested brackets. `SetWindowTextA(0x10, "a, b")`
// gives the two arguments 0x10 and "a, b", and a record such as {1, 2} stays one argument. A text
// without an opening parenthesis throws.
Entry split_entry(const std::string& text) {
  Entry entry;
  const std::size_t open = text.find('(');
  if (open == std::string::npos) throw std::runtime_error("not a call: " + text);
  entry.function = text.substr(0, open);
  std::size_t i = open + 1;
  int depth = 0;
  bool quoted = false;
  std::string current;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      current += c;
      // The character after a backslash is taken along unread, so an escaped quote does not end
      // the text.
      if (c == '\\' && i + 1 < text.size()) {
        current += text[++i];
      } else if (c == '"') {
        quoted = false;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      current += c;
    } else if (c == '{' || c == '(') {
      ++depth;
      // Depth counts the brackets opened inside the argument list. At depth 0 a closing
      // parenthesis ends the call, and a comma ends an argument.
      current += c;
    } else if ((c == '}' || c == ')') && depth > 0) {
      --depth;
      current += c;
    } else if (c == ')') {
      break;
    } else if (c == ',' && depth == 0) {
      entry.arguments.push_back(current);
      current.clear();
      if (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    } else {
      current += c;
    }
  }
  // The last argument has no comma after it and is stored here. The test keeps `f()` at no
  // arguments, while an empty piece after a comma still counts as one.
  if (!current.empty() || !entry.arguments.empty()) entry.arguments.push_back(current);
  const std::string rest = i < text.size() ? text.substr(i + 1) : "";
  // The result has to follow the closing parenthesis as " = "; with anything else there it stays
  // empty.
  if (rest.rfind(" = ", 0) == 0) entry.result = rest.substr(3);
  return entry;
}

// A text the journal wrote in double quotes, unescaped.
std::string unquoted(const std::string& text) {
  // A text without quotes at both ends, such as NULL, is returned as it is.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    // A backslash directly before the closing quote has nothing to escape and is kept as a
    // character.
    if (text[i] != '\\' || i + 2 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    // The journal's \0 stands for one zero byte, which matters where the length of the result is
    // used as a size in bytes.
    if (next == '0') {
      out += '\0';
    } else if (next == 'x' && i + 2 < text.size()) {
      // Exactly two hexadecimal digits belong to the escape: \x41b gives "A" followed by "b".
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += next;
    }
  }
  return out;
}

// Reads hexadecimal after "0x" and decimal otherwise. from_chars does not accept the prefix, so it
// is stepped over first. Characters after the number are ignored, but a text that has no digits at
// the start, such as NULL, throws; callers have to test for that word before they come here.
std::uint64_t journal_number(const std::string& text) {
  std::uint64_t value = 0;
  const bool hex = text.rfind("0x", 0) == 0;
  const char* first = text.data() + (hex ? 2 : 0);
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value, hex ? 16 : 10);
  if (error != std::errc{} || end == first) throw std::runtime_error("not a number: " + text);
  return value;
}

// Cuts at the first space, comma, opening square bracket or colon: "0x1C, GetLastError() = 183"
// gives "0x1C". Without any of these the whole text is returned.
std::string first_word(const std::string& text) { return text.substr(0, text.find_first_of(" ,[:")); }

// Builds one list from one journal. Handle names and window kinds carry over from entry to entry,
// so the entries have to be read in the order they were written, and by a fresh reader for each
// journal.
class JournalReader {
 public:
  std::vector<OsCall> read(const std::vector<std::string>& entries) {
    for (const std::string& text : entries) read_entry(text);
    // Moving the member out leaves the reader without its list, so read() is meant to be called
    // once for each object.
    return std::move(calls_);
  }

 private:
  void add(const std::string& function, std::string text, const std::string& origin, std::string subject = "") {
    // The third field stays empty, since the message a call was made in is filled in by the trace
    // reader alone.
    calls_.push_back({function, std::move(text), "", std::move(subject), "journal: " + origin});
  }
  // Says which window a call is about, in words an allowance can test. A null handle means the
  // screen, and a handle that no CreateWindowExA entry has introduced is "other". It gives out no
  // handle name.
  std::string subject_of(const std::string& raw) const {
    if (raw == "0x0" || raw == "NULL") return "screen";
    const auto it = subjects_.find(journal_number(raw));
    return it == subjects_.end() ? "other" : it->second;
  }
  // A null window is written as NULL and takes no number, so the count of H names is not moved by
  // it.
  std::string window(const std::string& raw) { return raw == "0x0" ? "NULL" : names_.name('H', journal_number(raw)); }
  std::string key(const std::string& raw, bool release = false) {
    // Predefined root keys are written by name in the journal and stay so, even when closed.
    if (raw.rfind("HKEY_", 0) == 0) return raw;
    return release ? names_.release('K', journal_number(raw)) : names_.name('K', journal_number(raw));
  }
  // Writes the handle together with the error read after the creation, as in "O1, error 183". The
  // 17 is the length of "GetLastError() = ". A failed creation is the bare word NULL, as
  // describe() writes it too.
  std::string created_object(const Entry& entry) {
    const std::string handle = first_word(entry.result);
    if (handle == "NULL") return "NULL";
    const std::size_t error = entry.result.find("GetLastError() = ");
    return names_.name('O', journal_number(handle)) + ", error " +
           (error == std::string::npos ? "?" : entry.result.substr(error + 17));
  }

  // Rewrites one entry in the common form. What the trace cannot show, such as data behind a
  // pointer, is left out here, because a detail present on one side alone would read as a
  // difference.
  void read_entry(const std::string& text) {
    const Entry e = split_entry(text);
    const auto& a = e.arguments;
    const std::string& f = e.function;
    // Has to run before an argument is indexed; it turns an entry that is too short into an error
    // quoting the entry.
    auto need = [&](std::size_t count) {
      if (a.size() < count) throw std::runtime_error("a journal entry with too few arguments: " + text);
    };
    if (f == "CreateSemaphoreA") {
      need(4);
      // The first argument is left out, as describe() leaves it out; the numbers and the name
      // identify the object.
      add(f, f + "(" + a[1] + ", " + a[2] + ", " + a[3] + ") = " + created_object(e), text);
    } else if (f == "CreateEventA") {
      need(4);
      add(f, f + "(" + a[1] + ", " + a[2] + ", " + a[3] + ") = " + created_object(e), text);
    } else if (f == "WaitForSingleObject") {
      need(2);
      add(f, f + "(" + names_.name('O', journal_number(a[0])) + ", " + a[1] + ") = " + e.result, text);
    } else if (f == "CloseHandle") {
      need(1);
      // The name is released with the handle, so if the system gives the value out again it counts
      // as a new object.
      add(f, f + "(" + names_.release('O', journal_number(a[0])) + ")", text);
    } else if (f == "Sleep") {
      need(1);
      add(f, f + "(" + a[0] + ")", text);
    } else if (f == "ChangeDisplaySettingsA") {
      need(2);
      // The record's fields but its size, which Wine's trace does not show.
      std::string mode = "NULL";
      if (a[0] != "NULL") {
        // The braces are taken off and the fields wrapped as a call named "mode", so that
        // split_entry can do the splitting. A record {S, 0x1C0000, 24, 800, 600} becomes
        // {0x1C0000, 24, 800, 600}: five fields are required and the first is dropped.
        const Entry fields = split_entry("mode(" + a[0].substr(1, a[0].size() - 2) + ")");
        if (fields.arguments.size() != 5) throw std::runtime_error("a display-mode record of another form: " + text);
        mode = "{" + fields.arguments[1] + ", " + fields.arguments[2] + ", " + fields.arguments[3] + ", " +
               fields.arguments[4] + "}";
      }
      add(f, f + "(" + mode + ", " + a[1] + ") = " + e.result, text);
    } else if (f == "EnumDisplayMonitors") {
      add(f, f + "() = " + first_word(e.result), text);
    } else if (f == "GetSystemMetrics") {
      need(1);
      add(f, f + "(" + a[0] + ") = " + e.result, text);
    } else if (f == "ShowCursor") {
      need(1);
      add(f, f + "(" + a[0] + ") = " + e.result, text);
    } else if (f == "GetCursorPos") {
      add(f, f + "()", text);
    } else if (f == "FindWindowA") {
      need(1);
      add(f, f + "(" + a[0] + ") = " + window(e.result), text);
    } else if (f == "ShowWindow" || f == "ShowWindowAsync") {
      need(2);
      // The journal names the show command while the trace gives a number, so the names are
      // brought to numbers. A command not listed here passes through as written.
      static const std::map<std::string, std::string> kCommands = {
          {"SW_HIDE", "0"}, {"SW_SHOWNORMAL", "1"}, {"SW_SHOWMAXIMIZED", "3"}, {"SW_SHOWNA", "8"}};
      const auto named = kCommands.find(a[1]);
      add(f, f + "(" + window(a[0]) + ", " + (named == kCommands.end() ? a[1] : named->second) + ")", text,
          subject_of(a[0]));
    } else if (f == "IsWindowVisible" || f == "IsWindow") {
      need(1);
      add(f, f + "(" + window(a[0]) + ") = " + e.result, text, subject_of(a[0]));
    } else if (f == "GetDC") {
      need(1);
      // A device context has no name of its own in the comparison; of the result, just a failure
      // is shown.
      add(f, f + "(" + window(a[0]) + ")" + (e.result == "NULL" ? " = NULL" : ""), text, subject_of(a[0]));
    } else if (f == "ReleaseDC") {
      need(1);
      add(f, f + "(" + window(a[0]) + ")", text, subject_of(a[0]));
    } else if (f == "MessageBoxA") {
      need(3);
      add(f, f + "(" + a[0] + ", " + a[1] + ", " + a[2] + ")", text);
    } else if (f == "CreateWindowExA") {
      // An entry with one argument is the form. Any other has at least three, of which the third
      // holds a word and the parent's handle: "parent 0x20" is cut after its first space to give
      // 0x20.
      if (a.size() == 1) {
        // NULL is not a number, so a failed creation has to bypass journal_number and gets no
        // entry among the subjects.
        if (e.result != "NULL") subjects_[journal_number(e.result)] = "form";
        add(f, f + "(" + a[0] + ") = " + (e.result == "NULL" ? "NULL" : window(e.result)), text, "form");
      } else {
        need(3);
        subjects_[journal_number(e.result)] = "child";
        add(f, f + "(" + a[0] + ", parent " + window(a[2].substr(a[2].find(' ') + 1)) + ") = " + window(e.result), text,
            "child");
      }
    } else if (f == "DestroyWindow") {
      need(1);
      // Releasing the name does not touch subjects_, so the subject of the window being destroyed
      // can still be looked up.
      add(f, f + "(" + names_.release('H', journal_number(a[0])) + ")", text, subject_of(a[0]));
    } else if (f == "ScreenToClient") {
      need(1);
      add(f, f + "(" + window(a[0]) + ")", text, subject_of(a[0]));
    } else if (f == "WindowFromPoint") {
      need(2);
      add(f, f + "(" + a[0] + ", " + a[1] + ")", text);
    } else if (f == "SetTimer") {
      need(1);
      add(f, f + "(" + a[0] + ") = " + names_.name('T', journal_number(e.result)), text);
    } else if (f == "KillTimer") {
      need(1);
      add(f, f + "(" + names_.release('T', journal_number(a[0])) + ")", text);
    } else if (f == "SetFocus") {
      need(1);
      add(f, f + "(" + window(a[0]) + ")", text, subject_of(a[0]));
    } else if (f == "SendMessageA") {
      // What a message carries by pointer (a font, an entry's text, a tool) the trace does not show.
      need(2);
      // The journal writes the word "tooltip" in place of that window's handle, so it must not be
      // read as a number. The trace reader produces the same word from its set of tooltip windows.
      const bool tooltip = a[0] == "tooltip";
      std::string call = f + "(" + (tooltip ? a[0] : window(a[0])) + ", " + a[1];
      if (a[1] == "CB_SETCURSEL") {
        need(3);
        call += ", " + a[2];
      }
      call += ")";
      // A result is compared for CB_GETCURSEL alone; for other messages it is left out on both
      // sides.
      if (a[1] == "CB_GETCURSEL") call += " = " + e.result;
      add(f, call, text, tooltip ? "tooltip" : subject_of(a[0]));
    } else if (f == "SetWindowPos") {
      need(3);
      std::string call = f + "(" + window(a[0]);
      // The remaining arguments are copied however many there are, because the call has two forms:
      // a change of order with an optional SWP_FRAMECHANGED, or a position and size in four
      // numbers.
      for (std::size_t i = 1; i < a.size(); ++i) call += ", " + a[i];
      add(f, call + ")", text, subject_of(a[0]));
    } else if (f == "SetWindowLongPtrA") {
      need(3);
      add(f, f + "(" + window(a[0]) + ", " + a[1] + ", " + a[2] + ")", text, subject_of(a[0]));
    } else if (f == "SetWindowTextA") {
      need(2);
      add(f, f + "(" + window(a[0]) + ", " + a[1] + ")", text, subject_of(a[0]));
    } else if (f == "SetScrollInfo") {
      // The range, page and position go by pointer, which the trace does not show.
      need(1);
      add(f, f + "(" + window(a[0]) + ")", text, subject_of(a[0]));
    } else if (f == "BitBlt") {
      need(6);
      // The first argument is a window here, whereas the real call takes a device context; the
      // trace reader finds the window belonging to the context to arrive at the same text.
      add(f, f + "(" + window(a[0]) + ", " + a[1] + ", " + a[2] + ", " + a[3] + ", " + a[4] + ", " + a[5] + ")", text,
          subject_of(a[0]));
    } else if (f == "CreateDIBSection") {
      add(f, f + "()", text);
    } else if (f == "DeleteObject") {
      need(1);
      // The handle itself is not compared, just whether the object was a DIB.
      add(f, f + "(" + std::string(a[0].rfind("DIB", 0) == 0 ? "DIB" : "other") + ")", text);
    } else if (f == "RegCreateKeyExA" || f == "RegOpenKeyExA") {
      need(3);
      add(f, f + "(" + key(a[0]) + ", " + a[1] + ", " + a[2] + ") = " + first_word(e.result), text);
    } else if (f == "RegQueryValueExA") {
      need(2);
      add(f, f + "(" + key(a[0]) + ", " + a[1] + ") = " + first_word(e.result), text);
    } else if (f == "RegSetValueExA") {
      need(4);
      // Computes the number of bytes from the written form. Text is unescaped first, so "abc\0"
      // counts 4. Other data is pairs of digits parted by single spaces: "01 02 03" has 8
      // characters, and (8 + 1) / 3 gives 3; empty data gives 0.
      const std::size_t size = a[2] == "REG_SZ" ? unquoted(a[3]).size() : (a[3].size() + 1) / 3;
      add(f, f + "(" + key(a[0]) + ", " + a[1] + ", " + a[2] + ", " + std::to_string(size) + " bytes) = " + e.result,
          text);
    } else if (f == "RegCloseKey") {
      need(1);
      add(f, f + "(" + key(a[0], true) + ") = " + e.result, text);
    } else if (f == "GetMessageA" || f == "PeekMessageA" || f == "PostQuitMessage" || f == "GetDpiForMonitor" ||
               f == "WM_HSCROLL" || f == "CBN_SELCHANGE") {
      // These are passed on unchanged. relay_include_list names none of them and TraceReader has
      // no form for them, so they match nothing from the trace, and an allowance has to take them
      // out before the lists are compared.
      add(f, text, text);
    } else {
      // An unknown function stops the comparison, so a newly journalled call cannot go unnoticed;
      // it needs a branch here and one in describe().
      throw std::runtime_error("a journal entry of a function the comparison does not know: " + text);
    }
  }

  HandleNames names_;
  std::vector<OsCall> calls_;
  std::map<std::uint64_t, std::string> subjects_;  // the program's windows by handle
};

// --- Wine's relay trace -----------------------------------------------------------------------------

// One argument as the relay trace prints it: a number, and for a text argument the text after it.
struct RelayArgument {
  std::uint64_t value = 0;
  // Unset when the trace shows a number alone. That differs from an empty text: describe() writes
  // NULL for the first and "" for the second.
  std::optional<std::string> text;
};

// Reads hexadecimal digits without a prefix, as the trace prints them: 0000001c is 28. Reading
// stops at the first other character, so a "0x" in front would yield 0. An empty text or a value
// beyond 64 bits throws.
std::uint64_t trace_number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc{}) throw std::runtime_error("not a number in the trace: " + std::string(text));
  return value;
}

// The relay trace writes a text as debugstr_a does: in double quotes, with C escapes.
std::string trace_text(std::string_view quoted, std::size_t& i) {
  std::string out;
  // On entry i stands at the opening quote; on return it stands at the closing quote, or at the
  // end if the text was cut. The caller steps over the quote.
  for (++i; i < quoted.size() && quoted[i] != '"'; ++i) {
    if (quoted[i] != '\\' || i + 1 >= quoted.size()) {
      out += quoted[i];
      continue;
    }
    const char next = quoted[++i];
    switch (next) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x':
        // Takes the two digits after the x and moves past them.
        out += static_cast<char>(trace_number(quoted.substr(i + 1, 2)));
        i += 2;
        break;
      // Covers the escaped quote and the escaped backslash, which lose their leading backslash.
      default:
        out += next;
    }
  }
  return out;
}

// Reads `00010054,00405010 "a,b",00000001` as three arguments, the second with the text a,b. The
// comma inside the quotes does not split, because trace_text consumes the whole quoted part before
// the next comma is looked for.
std::vector<RelayArgument> relay_arguments(std::string_view text) {
  std::vector<RelayArgument> arguments;
  std::size_t i = 0;
  while (i < text.size()) {
    RelayArgument argument;
    const std::size_t end = text.find_first_of(", ", i);
    argument.value = trace_number(text.substr(i, end == std::string_view::npos ? text.size() - i : end - i));
    i = end == std::string_view::npos ? text.size() : end;
    if (i < text.size() && text[i] == ' ') {
      ++i;
      if (i < text.size() && text[i] == '"') {
        argument.text = trace_text(text, i);
        ++i;
      }
      // A text cut short ends with "..."; skip to the next argument.
      while (i < text.size() && text[i] != ',') ++i;
    }
    arguments.push_back(std::move(argument));
    if (i < text.size() && text[i] == ',') ++i;
  }
  return arguments;
}

// Keeps the low 32 bits and reads them as signed: ffffffff becomes -1, and whatever stands in the
// upper half of a 64-bit argument is ignored.
std::int32_t as_int(std::uint64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Pairs the Call and Ret lines of one process and describes a call when it returns, since the
// result is part of its text. The Ret line is matched to the latest call still open, so the
// process's lines have to nest. As with the journal, one object reads one trace.
class TraceReader {
 public:
  TraceReader(std::uint32_t process_id, std::uint64_t base, std::uint64_t size)
      : process_(process_id), base_(base), size_(size) {}

  std::vector<OsCall> read(std::string_view trace) {
    std::size_t line_number = 0;
    std::size_t start = 0;
    while (start < trace.size()) {
      // Without a final line break find() returns npos, and min() turns that into the end of the
      // trace.
      const std::size_t end = std::min(trace.find('\n', start), trace.size());
      ++line_number;
      read_line(trace.substr(start, end - start), line_number);
      start = end + 1;
    }
    std::vector<OsCall> out;
    // Calls stand in the order they started, so an outer call comes before those made while it
    // ran. An empty text marks a call that was made from outside the module, did not return within
    // the trace, or has no line of its own, such as GetLastError.
    for (Pending& pending : calls_) {
      if (pending.call.text.empty()) continue;
      // A read of a value that exists asks its size, then its data: the same call twice.
      if (!out.empty() && pending.function == "RegQueryValueExA" && out.back().text == pending.call.text) {
        // The earlier of the two calls is marked and both are kept; an allowance can then take out
        // the size query by this subject.
        out.back().subject = "size query";
      }
      out.push_back(std::move(pending.call));
    }
    return out;
  }

 private:
  // Arguments are read at the Call line and held here until the Ret line brings the result. Then
  // call.text is filled, if the module made the call.
  struct Pending {
    std::string function;
    std::vector<RelayArgument> arguments;
    OsCall call;
    // True when the return address lies in the program's own module, as opposed to a call that a
    // system library made.
    bool from_module = false;
    std::string mode;  // a display-mode record, as Wine's +system channel showed it
  };

  // `<pid>:<tid>:Call <dll>.<function>(<arguments>) ret=<address>` and
  // `<pid>:<tid>:Ret  <dll>.<function>() retval=<value> ret=<address>`; window procedures show as
  // `Call window proc <address> (hwnd=...,msg=<name>,...)` and `Ret  window proc ...`.
  void read_line(std::string_view line, std::size_t number) {
    // The number before the first colon is the process in hexadecimal. A line that does not begin
    // with a number, or belongs to another process, is passed over.
    const std::size_t first = line.find(':');
    if (first == std::string_view::npos || first == 0) return;
    std::uint32_t process = 0;
    if (std::from_chars(line.data(), line.data() + first, process, 16).ec != std::errc{} || process != process_) return;
    const std::size_t second = line.find(':', first + 1);
    if (second == std::string_view::npos) return;
    const std::string_view rest = line.substr(second + 1);
    // Window procedure lines begin with "Call " and "Ret  " as well, so they have to be tested
    // before the ordinary calls. Each one entered puts its message name on messages_, and leaving
    // it takes the name off.
    if (rest.rfind("Call window proc ", 0) == 0) {
      const std::size_t msg = rest.find("msg=");
      messages_.push_back(std::string(rest.substr(msg + 4, rest.find(',', msg) - msg - 4)));
    } else if (rest.rfind("Ret  window proc ", 0) == 0) {
      if (!messages_.empty()) messages_.pop_back();
    } else if (rest.rfind("trace:system:trace_devmode ", 0) == 0) {
      // The 27 characters are the prefix tested above, including its space.
      display_mode(rest.substr(27));
    } else if (rest.rfind("Call ", 0) == 0) {
      call(rest.substr(5), number);
    } else if (rest.rfind("Ret  ", 0) == 0) {
      give_back(rest.substr(5));
    }
  }

  // Wine's +system channel writes the display-mode record that ChangeDisplaySettingsA hands on:
  // `dmFields=BITSPERPEL,PELSWIDTH,PELSHEIGHT dmBitsPerPel=24 dmPelsWidth=800 dmPelsHeight=600`.
  void display_mode(std::string_view text) {
    // The record belongs to the innermost open call, so it is accepted just while
    // ChangeDisplaySettingsA is that call; records printed during other calls are ignored.
    if (open_.empty() || calls_[open_.back()].function != "ChangeDisplaySettingsA") return;
    static const std::map<std::string, std::uint32_t, std::less<>> kFields = {
        {"BITSPERPEL", 0x40000}, {"PELSWIDTH", 0x80000}, {"PELSHEIGHT", 0x100000}};
    // Returns what stands between the given label and the next space, or "0" when the record does
    // not show that field.
    auto value_of = [&](std::string_view name) -> std::string {
      const std::size_t at = text.find(name);
      if (at == std::string_view::npos) return "0";
      const std::size_t start = at + name.size();
      return std::string(text.substr(start, text.find(' ', start) - start));
    };
    // Rebuilds the field mask from its names: BITSPERPEL, PELSWIDTH and PELSHEIGHT give 0x40000 +
    // 0x80000 + 0x100000 = 0x1C0000, the form the journal writes.
    std::uint32_t mask = 0;
    const std::string names = value_of("dmFields=");
    std::size_t start = 0;
    while (start <= names.size()) {
      const std::size_t end = std::min(names.find(',', start), names.size());
      const auto known = kFields.find(names.substr(start, end - start));
      // A name missing from the table sets the top bit, so an unexpected field shows up in the
      // mask and is not lost.
      mask |= known == kFields.end() ? 0x80000000u : known->second;
      start = end + 1;
    }
    char fields[16];
    std::snprintf(fields, sizeof fields, "0x%X", mask);
    calls_[open_.back()].mode = std::string("{") + fields + ", " + value_of("dmBitsPerPel=") + ", " +
                                value_of("dmPelsWidth=") + ", " + value_of("dmPelsHeight=") + "}";
  }

  bool in_module(std::string_view line) const {
    // The last " ret=" is the return address; an earlier one could be part of a text argument.
    const std::size_t ret = line.rfind(" ret=");
    if (ret == std::string_view::npos) return false;
    const std::uint64_t address = trace_number(line.substr(ret + 5));
    // The end of the range is exclusive: with base 0x400000 and size 0x1000, 0x400FFF is inside
    // and 0x401000 is not.
    return address >= base_ && address < base_ + size_;
  }

  // Takes apart `user32.GetDC(00010054) ret=00401234`. The closing parenthesis is searched from
  // the end together with " ret=", so one inside a text argument does not cut the list short.
  void call(std::string_view text, std::size_t number) {
    const std::size_t dot = text.find('.');
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(") ret=");
    if (dot == std::string_view::npos || open == std::string_view::npos || close == std::string_view::npos) return;
    Pending pending;
    pending.function = std::string(text.substr(dot + 1, open - dot - 1));
    pending.arguments = relay_arguments(text.substr(open + 1, close - open - 1));
    pending.from_module = in_module(text);
    pending.call.function = pending.function;
    // The innermost window procedure running when the call starts; first_difference prints it as a
    // hint.
    pending.call.in_message = messages_.empty() ? "" : messages_.back();
    pending.call.origin = "trace line " + std::to_string(number) + ": " + std::string(text.substr(0, 160));
    calls_.push_back(std::move(pending));
    // Calls from outside the module are put on the stack too, since their Ret lines come as well
    // and would otherwise close the wrong call. Indices are stored because growing calls_ can move
    // its elements.
    open_.push_back(calls_.size() - 1);
  }

  void give_back(std::string_view text) {
    // A trace can begin in the middle of a call, whose Ret then has no partner.
    if (open_.empty()) return;
    const std::size_t index = open_.back();
    // Taken off before the module test below, so that the stack stays in step with the trace for
    // foreign calls too.
    open_.pop_back();
    const std::size_t retval = text.find(" retval=");
    const std::uint64_t result = retval == std::string_view::npos
                                     ? 0
                                     : trace_number(text.substr(retval + 8, text.find(' ', retval + 8) - retval - 8));
    Pending& pending = calls_[index];
    if (!pending.from_module) return;
    // Has to come before the subjects are looked up: describe() records the kind of a window just
    // created and the window behind a device context, and the branches below read both.
    pending.call.text = describe(pending, result, index);
    static const std::set<std::string> kAboutAWindow = {
        "ShowWindow",    "ShowWindowAsync",   "IsWindowVisible", "IsWindow", "GetDC",
        "ReleaseDC",     "DestroyWindow",     "ScreenToClient",  "SetFocus", "SetWindowPos",
        "SetScrollInfo", "SetWindowLongPtrA", "SetWindowTextA"};
    if (kAboutAWindow.count(pending.function) != 0 && !pending.arguments.empty()) {
      pending.call.subject = subject_of(pending.arguments[0].value);
    } else if (pending.function == "CreateWindowExA") {
      pending.call.subject = subject_of(result);
    } else if (pending.function == "BitBlt" && !pending.arguments.empty()) {
      // BitBlt receives a device context, so its subject is found through the window the context
      // was taken from.
      const auto it = dc_handles_.find(pending.arguments[0].value);
      pending.call.subject = it == dc_handles_.end() ? "other" : subject_of(it->second);
    } else if (pending.function == "SendMessageA" && !pending.arguments.empty()) {
      pending.call.subject = subject_of(pending.arguments[0].value);
    } else if ((pending.function == "CreateEventA" || pending.function == "CreateSemaphoreA") &&
               pending.arguments.size() >= 4 && !pending.arguments[3].text) {
      // The fourth argument is the name. An object without one is remembered by its handle, so
      // that later waits on it and its closing carry the same subject.
      unnamed_objects_.insert(result);
      pending.call.subject = "unnamed object";
    } else if ((pending.function == "CloseHandle" || pending.function == "WaitForSingleObject") &&
               !pending.arguments.empty() && unnamed_objects_.count(pending.arguments[0].value) != 0) {
      pending.call.subject = "unnamed object";
      // Forgotten once closed, because the system may give the value to another object.
      if (pending.function == "CloseHandle") unnamed_objects_.erase(pending.arguments[0].value);
    }
  }

  std::string subject_of(std::uint64_t raw) const {
    if (raw == 0) return "screen";
    const auto it = subjects_.find(raw);
    return it == subjects_.end() ? "other" : it->second;
  }

  std::string window(std::uint64_t raw) { return raw == 0 ? "NULL" : names_.name('H', raw); }
  std::string window_of_dc(std::uint64_t dc) {
    const auto it = dc_windows_.find(dc);
    // A context that did not come from a GetDC or BeginPaint of the module shows as "DC?".
    return it == dc_windows_.end() ? "DC?" : it->second;
  }
  std::string key(std::uint64_t raw, bool release = false) {
    // Compared on the low 32 bits, because a 64-bit program passes this predefined key
    // sign-extended, as ffffffff80000001.
    if (as_int(raw) == as_int(0x80000001)) return "HKEY_CURRENT_USER";
    return release ? names_.release('K', raw) : names_.name('K', raw);
  }
  // Writes a returned call in the form read_entry uses, or "" for one that gets no line. It also
  // updates the tables of names, windows, contexts and bitmaps, so it must run once for each call.
  // Names are given in order of return, which for nested calls differs from the order of the list;
  // renamed() evens that out.
  std::string describe(Pending& pending, std::uint64_t result, std::size_t index) {
    const std::string& f = pending.function;
    const auto& a = pending.arguments;
    auto need = [&](std::size_t count) {
      if (a.size() < count) throw std::runtime_error("a traced call with too few arguments: " + pending.call.origin);
    };
    auto text_of = [&](std::size_t i) { return a[i].text ? quote(*a[i].text) : std::string("NULL"); };
    if (f == "GetLastError") {
      // Folded into the call whose error it reads.
      for (std::size_t before = index; before-- > 0;) {
        // Walks back to the nearest earlier call the module made. If that created an event or
        // semaphore whose error is still open, the error belongs to it; any other call ends the
        // search.
        Pending& creator = calls_[before];
        if (!creator.from_module) continue;
        const std::string marker = ", error pending";
        if ((creator.function == "CreateSemaphoreA" || creator.function == "CreateEventA") &&
            creator.call.text.size() > marker.size() &&
            creator.call.text.compare(creator.call.text.size() - marker.size(), marker.size(), marker) == 0) {
          // The 7 is the length of "pending": "O1, error pending" becomes "O1, error 183". Once
          // replaced, the marker is gone and cannot be filled again.
          creator.call.text.replace(creator.call.text.size() - 7, 7, std::to_string(as_int(result)));
          return "";
        }
        break;
      }
      return "";
    }
    if (f == "CreateSemaphoreA") {
      need(4);
      if (result == 0)
        return f + "(" + std::to_string(as_int(a[1].value)) + ", " + std::to_string(as_int(a[2].value)) + ", " +
               text_of(3) + ") = NULL";
      return f + "(" + std::to_string(as_int(a[1].value)) + ", " + std::to_string(as_int(a[2].value)) + ", " +
             text_of(3) + ") = " + names_.name('O', result) + ", error pending";
    }
    if (f == "CreateEventA") {
      need(4);
      const std::string head = f + "(" + bool_text(as_int(a[1].value) != 0) + ", " +
                               bool_text(as_int(a[2].value) != 0) + ", " + text_of(3) + ") = ";
      if (result == 0) return head + "NULL";
      return head + names_.name('O', result) + ", error pending";
    }
    if (f == "WaitForSingleObject") {
      need(2);
      // The timeout is written unsigned, so INFINITE appears as 4294967295 and not as -1.
      return f + "(" + names_.name('O', a[0].value) + ", " + std::to_string(static_cast<std::uint32_t>(a[1].value)) +
             ") = " + wait_text(static_cast<std::uint32_t>(result));
    }
    if (f == "CloseHandle") {
      need(1);
      return f + "(" + names_.release('O', a[0].value) + ")";
    }
    if (f == "Sleep") {
      need(1);
      return f + "(" + std::to_string(static_cast<std::uint32_t>(a[0].value)) + ")";
    }
    if (f == "ChangeDisplaySettingsA") {
      need(2);
      // A null pointer is written NULL, the request to go back to the default mode. "mode?" means
      // that the trace held no record for this call, and it will show as a difference.
      const std::string mode = a[0].value == 0 ? "NULL" : pending.mode.empty() ? "mode?" : pending.mode;
      return f + "(" + mode + ", " + std::to_string(as_int(a[1].value)) + ") = " + std::to_string(as_int(result));
    }
    if (f == "EnumDisplayMonitors") return f + "() = " + bool_text(as_int(result) != 0);
    if (f == "GetSystemMetrics") {
      need(1);
      const std::int32_t index_of_metric = as_int(a[0].value);
      const std::string metric = index_of_metric == 0   ? "SM_CXSCREEN"
                                 : index_of_metric == 1 ? "SM_CYSCREEN"
                                                        : std::to_string(index_of_metric);
      return f + "(" + metric + ") = " + std::to_string(as_int(result));
    }
    if (f == "ShowCursor") {
      need(1);
      return f + "(" + bool_text(as_int(a[0].value) != 0) + ") = " + std::to_string(as_int(result));
    }
    if (f == "GetCursorPos") return f + "()";
    if (f == "FindWindowA") {
      need(1);
      return f + "(" + text_of(0) + ") = " + window(result);
    }
    if (f == "ShowWindow" || f == "ShowWindowAsync") {
      need(2);
      return f + "(" + window(a[0].value) + ", " + std::to_string(as_int(a[1].value)) + ")";
    }
    if (f == "IsWindowVisible" || f == "IsWindow") {
      need(1);
      return f + "(" + window(a[0].value) + ") = " + bool_text(as_int(result) != 0);
    }
    if (f == "GetDC" || f == "BeginPaint") {
      need(1);
      const std::string of = window(a[0].value);
      if (result != 0) {
        // A context value given out again overwrites its old window, so the tables hold the latest
        // owner. BeginPaint gets no line of its own but is recorded here, since drawing during a
        // paint uses its context.
        dc_windows_[result] = of;
        dc_handles_[result] = a[0].value;
      }
      if (f == "BeginPaint") return "";
      return f + "(" + of + ")" + (result == 0 ? " = NULL" : "");
    }
    if (f == "ReleaseDC") {
      need(1);
      return f + "(" + window(a[0].value) + ")";
    }
    if (f == "MessageBoxA") {
      need(4);
      // Bits 4 to 7 select the icon and bits 0 to 3 the buttons: 0x10 gives MB_ICONERROR, and 0x11
      // gives "MB_ICONERROR buttons?". Higher bits are not shown.
      const auto type = static_cast<std::uint32_t>(a[3].value);
      std::string kind = (type & 0xF0) == 0x10 ? "MB_ICONERROR" : (type & 0xF0) == 0 ? "MB_OK" : "icon?";
      if ((type & 0xF) != 0) kind += " buttons?";
      return f + "(" + text_of(1) + ", " + text_of(2) + ", " + kind + ")";
    }
    if (f == "CreateWindowExA") {
      need(9);
      // A window class can be passed as an atom, and then the trace has a number and no text.
      const std::string window_class = a[1].text ? *a[1].text : "atom";
      const std::string made = window(result);
      if (window_class == "tooltips_class32" && result != 0) tooltips_.insert(result);
      if (result != 0) {
        static const std::map<std::string, std::string> kSubjects = {{"TZavirokForm", "form"},
                                                                     {"SCROLLBAR", "child"},
                                                                     {"COMBOBOX", "child"},
                                                                     {"tooltips_class32", "tooltip"},
                                                                     {"TZavirokTimers", "timer window"}};
        const auto known = kSubjects.find(window_class);
        // Uses the same words as the journal reader, because allowances test the subject on both
        // sides.
        subjects_[result] = known == kSubjects.end() ? "other" : known->second;
      }
      if (window_class == "SCROLLBAR" || window_class == "COMBOBOX") {
        return f + "(" + quote(window_class) + ", parent " + window(a[8].value) + ") = " + made;
      }
      return f + "(" + quote(window_class) + ") = " + made;
    }
    if (f == "DestroyWindow") {
      need(1);
      return f + "(" + names_.release('H', a[0].value) + ")";
    }
    if (f == "ScreenToClient") {
      need(1);
      return f + "(" + window(a[0].value) + ")";
    }
    if (f == "WindowFromPoint") {
      need(1);
      // The POINT is passed by value in one 64-bit argument, x in the low half and y in the high
      // half: 0x0000007800000010 is written as 16, 120.
      return f + "(" + std::to_string(as_int(a[0].value)) + ", " + std::to_string(as_int(a[0].value >> 32)) + ")";
    }
    if (f == "SetTimer") {
      need(3);
      // The third argument is the interval. The timer is named by the result, and KillTimer
      // releases the name by the id in its second argument.
      return f + "(" + std::to_string(static_cast<std::uint32_t>(a[2].value)) + ") = " + names_.name('T', result);
    }
    if (f == "KillTimer") {
      need(2);
      return f + "(" + names_.release('T', a[1].value) + ")";
    }
    if (f == "SetFocus") {
      need(1);
      return f + "(" + window(a[0].value) + ")";
    }
    if (f == "SendMessageA") {
      need(3);
      std::string message = message_name(static_cast<std::uint32_t>(a[1].value));
      if (message.empty()) {
        char other[16];
        std::snprintf(other, sizeof other, "0x%X", static_cast<unsigned>(a[1].value));
        message = other;
      }
      std::string call = f + "(" + (tooltips_.count(a[0].value) != 0 ? "tooltip" : window(a[0].value)) + ", " + message;
      if (message == "CB_SETCURSEL") call += ", " + std::to_string(as_int(a[2].value));
      call += ")";
      if (message == "CB_GETCURSEL") call += " = " + std::to_string(as_int(result));
      return call;
    }
    if (f == "SetWindowPos") {
      need(7);
      const auto flags = static_cast<std::uint32_t>(a[6].value);
      constexpr std::uint32_t kNoSize = 0x1;
      constexpr std::uint32_t kNoMove = 0x2;
      constexpr std::uint32_t kFrameChanged = 0x20;
      // When both size and position are to stay, the call is about the stacking order: flags 0x23
      // with -1 give HWND_TOPMOST, SWP_FRAMECHANGED. Otherwise position and size are written and
      // the order is left out.
      if ((flags & (kNoSize | kNoMove)) == (kNoSize | kNoMove)) {
        const std::int32_t after = as_int(a[1].value);
        const std::string order = after == -1 ? "HWND_TOPMOST" : after == -2 ? "HWND_NOTOPMOST" : "order?";
        return f + "(" + window(a[0].value) + ", " + order +
               ((flags & kFrameChanged) != 0 ? ", SWP_FRAMECHANGED" : "") + ")";
      }
      return f + "(" + window(a[0].value) + ", " + std::to_string(as_int(a[2].value)) + ", " +
             std::to_string(as_int(a[3].value)) + ", " + std::to_string(as_int(a[4].value)) + ", " +
             std::to_string(as_int(a[5].value)) + ")";
    }
    if (f == "SetWindowLongPtrA") {
      need(3);
      const std::int32_t index_of_field = as_int(a[1].value);
      const std::uint64_t value = a[2].value;
      // The kind of window decides how the style is read, since bit 0x10000 means WS_TABSTOP on a
      // control but WS_MAXIMIZEBOX on a top-level window.
      const bool child = subject_of(a[0].value) == "child";
      std::string field = "field?";
      std::string named = "style?";
      if (index_of_field == -16) {
        field = "GWL_STYLE";
        constexpr std::uint64_t kCaption = 0xC00000;
        constexpr std::uint64_t kPopup = 0x80000000;
        constexpr std::uint64_t kTabStop = 0x10000;
        if (child) {
          named = (value & kTabStop) != 0 ? "WS_TABSTOP" : "0";
        } else {
          // WS_CAPTION is made of two bits and both have to be set; one of them alone is just
          // WS_BORDER. A caption is looked for before WS_POPUP and wins when both are present.
          named = (value & kCaption) == kCaption ? "WS_CAPTION" : (value & kPopup) != 0 ? "WS_POPUP" : "style?";
        }
      } else if (index_of_field == -20) {
        field = "GWL_EXSTYLE";
        named = (value & 0x8) != 0 ? "WS_EX_TOPMOST" : "0";
      } else if (index_of_field == -21) {
        return f + "(" + window(a[0].value) + ", GWLP_USERDATA)";
      }
      return f + "(" + window(a[0].value) + ", " + field + ", " + named + ")";
    }
    if (f == "SetWindowTextA") {
      need(2);
      return f + "(" + window(a[0].value) + ", " + text_of(1) + ")";
    }
    if (f == "SetScrollInfo") {
      need(1);
      return f + "(" + window(a[0].value) + ")";
    }
    if (f == "BitBlt") {
      need(9);
      // The ninth argument is the raster operation. The source context and its coordinates,
      // arguments six to eight, are not compared.
      const std::string operation = static_cast<std::uint32_t>(a[8].value) == 0xCC0020 ? "SRCCOPY" : "ROP?";
      return f + "(" + window_of_dc(a[0].value) + ", " + std::to_string(as_int(a[1].value)) + ", " +
             std::to_string(as_int(a[2].value)) + ", " + std::to_string(as_int(a[3].value)) + ", " +
             std::to_string(as_int(a[4].value)) + ", " + operation + ")";
    }
    if (f == "CreateDIBSection") {
      if (result != 0) dibs_.insert(result);
      return f + "()";
    }
    if (f == "DeleteObject") {
      need(1);
      // erase() answers whether the object was a DIB and forgets it in the same step, so a value
      // used again for another object is not mistaken for one.
      return f + "(" + std::string(dibs_.erase(a[0].value) != 0 ? "DIB" : "other") + ")";
    }
    if (f == "RegCreateKeyExA") {
      need(6);
      // The access mask is the sixth argument here and the fourth in RegOpenKeyExA. The opened key
      // comes back through a pointer, so it gets its K name when a later call first uses it.
      return f + "(" + key(a[0].value) + ", " + text_of(1) + ", " +
             access_text(static_cast<std::uint32_t>(a[5].value)) + ") = " + std::to_string(as_int(result));
    }
    if (f == "RegOpenKeyExA") {
      need(4);
      return f + "(" + key(a[0].value) + ", " + text_of(1) + ", " +
             access_text(static_cast<std::uint32_t>(a[3].value)) + ") = " + std::to_string(as_int(result));
    }
    if (f == "RegQueryValueExA") {
      need(2);
      return f + "(" + key(a[0].value) + ", " + text_of(1) + ") = " + std::to_string(as_int(result));
    }
    if (f == "RegSetValueExA") {
      need(6);
      const auto type = static_cast<std::uint32_t>(a[3].value);
      // Type and size in bytes are compared; the data itself is not.
      return f + "(" + key(a[0].value) + ", " + text_of(1) + ", " + (type == 1 ? "REG_SZ" : std::to_string(type)) +
             ", " + std::to_string(static_cast<std::uint32_t>(a[5].value)) +
             " bytes) = " + std::to_string(as_int(result));
    }
    if (f == "RegCloseKey") {
      need(1);
      return f + "(" + key(a[0].value, true) + ") = " + std::to_string(as_int(result));
    }
    // Reached when a traced function has no branch above. It stops the comparison with the trace
    // line, so the call is not silently lost.
    throw std::runtime_error("a traced call of a function the comparison does not know: " + pending.call.origin);
  }

  std::uint32_t process_;
  std::uint64_t base_;
  std::uint64_t size_;
  std::vector<Pending> calls_;
  // Indices into calls_ of the calls that have not returned yet, the innermost last.
  std::vector<std::size_t> open_;
  std::vector<std::string> messages_;
  HandleNames names_;
  // Holds the window's name as it was when the context was taken, while dc_handles_ holds the raw
  // handle for looking up its kind.
  std::map<std::uint64_t, std::string> dc_windows_;
  std::map<std::uint64_t, std::uint64_t> dc_handles_;  // the window of each device context
  std::map<std::uint64_t, std::string> subjects_;      // what each window the program made is
  std::set<std::uint64_t> tooltips_;
  std::set<std::uint64_t> unnamed_objects_;  // events and semaphores made without a name
  std::set<std::uint64_t> dibs_;
};

// --- Naming again and folding -------------------------------------------------------------------

// The names of handles (H3, K1, ...) given again by first appearance in these calls alone, so that
// a call an allowance took out leaves no gap. Texts in double quotes are left as they are.
std::vector<OsCall> renamed(std::vector<OsCall> calls) {
  // Maps each name a reader gave to its new one. If an allowance removed the calls on H1, then H2
  // in the remaining calls becomes H1 and H3 becomes H2, on whichever side that happened.
  std::map<std::string, std::string> names;
  std::map<char, int> counters;
  auto is_kind = [](char c) { return c == 'H' || c == 'O' || c == 'K' || c == 'T'; };
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  auto is_word = [&](char c) { return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  for (OsCall& call : calls) {
    std::string out;
    const std::string& text = call.text;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      // Inside quotes everything is copied, so a window title that reads H1 is left alone.
      if (quoted) {
        out += c;
        if (c == '\\' && i + 1 < text.size()) {
          out += text[++i];
        } else if (c == '"') {
          quoted = false;
        }
        continue;
      }
      if (c == '"') quoted = true;
      // A handle name is a kind letter at the start of a word with a digit after it. KEY_READ is
      // passed over because a letter follows its K.
      if (is_kind(c) && (i == 0 || !is_word(text[i - 1])) && i + 1 < text.size() && is_digit(text[i + 1])) {
        std::size_t end = i + 1;
        while (end < text.size() && is_digit(text[end])) ++end;
        // The digits have to end the word as well; H2x is not a handle name.
        if (end == text.size() || !is_word(text[end])) {
          const std::string old_name = text.substr(i, end - i);
          auto it = names.find(old_name);
          if (it == names.end()) it = names.emplace(old_name, c + std::to_string(++counters[c])).first;
          out += it->second;
          // Set to the last digit, since the loop moves on by one.
          i = end - 1;
          continue;
        }
      }
      out += c;
    }
    call.text = std::move(out);
  }
  return calls;
}

// A block of up to 8 calls repeated back to back is kept once when it copies a frame to a window
// or sleeps: ticks and preview frames come as often as the real clock lets them before a given
// input. Any other call made twice in a row stays twice.
bool repeats_with_time(std::vector<OsCall>::const_iterator first, std::vector<OsCall>::const_iterator last) {
  return std::any_of(first, last,
                     [](const OsCall& call) { return call.function == "BitBlt" || call.function == "Sleep"; });
}

std::vector<OsCall> fold_repetitions(std::vector<OsCall> calls) {
  constexpr std::size_t kLongestBlock = 8;
  // At each position blocks of 1 to 8 calls are tried, shortest first. With B a Sleep, the calls A
  // B A B A B C become A B C: at the first A, length 2 matches twice and both copies are erased.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    for (std::size_t length = 1; length <= kLongestBlock; ++length) {
      auto at = [&](std::size_t index) { return calls.begin() + static_cast<std::ptrdiff_t>(index); };
      // Two whole blocks have to fit before the end of the list. The iterators are made anew for
      // each use because erase() invalidates them.
      while (i + 2 * length <= calls.size() && repeats_with_time(at(i), at(i + length)) &&
             std::equal(at(i), at(i + length), at(i + length))) {
        // The later copy is removed, so the origin that remains points at the first occurrence.
        calls.erase(at(i + length), at(i + 2 * length));
      }
    }
  }
  return calls;
}

}  // namespace

std::string relay_include_list() {
  // Each of these needs a branch in describe(), which throws for a function it does not know.
  // GetLastError and BeginPaint give no line of their own but are needed for the error of a
  // created object and the window of a paint context.
  static const char* const kFunctions[] = {"CreateSemaphoreA",
                                           "CreateEventA",
                                           "GetLastError",
                                           "WaitForSingleObject",
                                           "CloseHandle",
                                           "Sleep",
                                           "ChangeDisplaySettingsA",
                                           "EnumDisplayMonitors",
                                           "GetSystemMetrics",
                                           "ShowCursor",
                                           "GetCursorPos",
                                           "FindWindowA",
                                           "ShowWindow",
                                           "ShowWindowAsync",
                                           "IsWindowVisible",
                                           "IsWindow",
                                           "GetDC",
                                           "BeginPaint",
                                           "ReleaseDC",
                                           "MessageBoxA",
                                           "CreateWindowExA",
                                           "DestroyWindow",
                                           "ScreenToClient",
                                           "WindowFromPoint",
                                           "SetTimer",
                                           "KillTimer",
                                           "SetFocus",
                                           "SendMessageA",
                                           "SetWindowPos",
                                           "SetWindowLongPtrA",
                                           "SetWindowTextA",
                                           "SetScrollInfo",
                                           "BitBlt",
                                           "CreateDIBSection",
                                           "DeleteObject",
                                           "RegCreateKeyExA",
                                           "RegOpenKeyExA",
                                           "RegQueryValueExA",
                                           "RegSetValueExA",
                                           "RegCloseKey"};
  std::string list;
  for (const char* function : kFunctions) {
    // Semicolons part the names, as Wine's RelayInclude setting expects.
    if (!list.empty()) list += ';';
    list += function;
  }
  return list;
}

std::vector<OsCall> calls_of_journal(const std::vector<std::string>& entries) { return JournalReader().read(entries); }

std::vector<OsCall> calls_of_relay_trace(std::string_view trace, std::uint32_t process_id, std::uint64_t module_base,
                                         std::uint64_t module_size) {
  // Calls are kept by return address, so base and size have to be those of the module in this very
  // run; with a wrong range the program's own calls are left out.
  return TraceReader(process_id, module_base, module_size).read(trace);
}

// `<pid>:<tid>:trace:loaddll:build_module Loaded L"<path>" at <address>: native`
std::optional<LoadedModule> loaded_module(std::string_view trace, std::string_view file_name) {
  // The closing quote of the path is part of the marker, so the name has to stand at the end of
  // the path and not in a directory.
  const std::string marker = std::string(file_name) + "\" at ";
  std::size_t start = 0;
  while (start < trace.size()) {
    const std::size_t end = std::min(trace.find('\n', start), trace.size());
    const std::string_view line = trace.substr(start, end - start);
    start = end + 1;
    if (line.find(":trace:loaddll:") == std::string_view::npos) continue;
    const std::size_t at = line.find(marker);
    if (at == std::string_view::npos) continue;
    LoadedModule module;
    const std::size_t colon = line.find(':');
    // A line whose start is not a process number is skipped and the search goes on; the first line
    // that fits is returned.
    if (std::from_chars(line.data(), line.data() + colon, module.process_id, 16).ec != std::errc{}) continue;
    const std::size_t address = at + marker.size();
    module.base = trace_number(line.substr(address, line.find(':', address) - address));
    return module;
  }
  return std::nullopt;
}

std::vector<OsCall> compared_calls(std::vector<OsCall> calls, Side side, const std::vector<Allowance>& allowances) {
  std::vector<OsCall> kept;
  for (const OsCall& call : calls) {
    // An allowance for one side applies when that side is the one being prepared. The comparison
    // of two truths covers both cases: simulated with simulated, and the other side with the other
    // side.
    const bool dropped = std::any_of(allowances.begin(), allowances.end(), [&](const Allowance& allowance) {
      const bool applies =
          allowance.sides == Sides::both || (allowance.sides == Sides::simulated) == (side == Side::simulated);
      return applies && allowance.drop(call);
    });
    if (!dropped) kept.push_back(call);
  }
  // Dropping has to come first: it closes the gaps in the numbering and brings repeated blocks
  // together that a dropped call had kept apart, so that folding can see them.
  return fold_repetitions(renamed(std::move(kept)));
}

std::string first_difference(const std::vector<OsCall>& simulated, const std::vector<OsCall>& wine) {
  std::size_t i = 0;
  while (i < simulated.size() && i < wine.size() && simulated[i] == wine[i]) ++i;
  // Both lists ended together without a difference, which callers see as an empty string. If just
  // one has ended, the difference is the first extra call of the other.
  if (i == simulated.size() && i == wine.size()) return "";
  std::ostringstream out;
  out << "the calls differ first at call " << i + 1 << ":\n  simulated: "
      << (i < simulated.size() ? simulated[i].text + "    [" + simulated[i].origin + "]" : "(no more calls)")
      << "\n  Wine:      " << (i < wine.size() ? wine[i].text + "    [" + wine[i].origin + "]" : "(no more calls)")
      << "\n";
  // Shows up to four calls on either side of the difference: for i = 10 the list runs from call 7
  // to call 15, counted from 1, and for i = 2 it starts at call 1.
  const std::size_t from = i >= 4 ? i - 4 : 0;
  auto list = [&](const char* title, const std::vector<OsCall>& calls) {
    out << title << " calls " << from + 1 << " to " << std::min(calls.size(), i + 5) << ":\n";
    for (std::size_t k = from; k < calls.size() && k < i + 5; ++k) {
      out << (k == i ? "  > " : "    ") << calls[k].text
          << (calls[k].in_message.empty() ? "" : "  (in " + calls[k].in_message + ")") << "\n";
    }
  };
  list("simulated", simulated);
  list("Wine", wine);
  return out.str();
}

}  // namespace zavirok::e2e
