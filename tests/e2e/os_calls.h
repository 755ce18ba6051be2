// The OS calls of one run of the program, in one form for both places they come from: the
// simulated desktop's journal, and Wine's relay trace of the real Zavirok.scr. Handles become names
// in the order they appear (H1 for the first window, K1 for the first registry key, ...), so that
// two runs compare call by call; what the trace cannot show (results written through pointers) is
// left out of both sides.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavirok::e2e {

// One call as both sides can state it: `ShowWindow(H1, 3)`, `RegQueryValueExA(K1, "Zavirok_x") = 2`.
struct OsCall {
  std::string function;
  std::string text;
  // The message of the program's own window procedure the call was made from, "" outside one;
  // known only from the trace.
  std::string in_message;
  // What the window the call is about (its first argument, or the window it makes) is: "form" for
  // one of the program's forms, "child" for a control on one, "tooltip", "timer window" (the
  // message-only window of the Win32 backend's timers), "screen" for none (the screen's device
  // context), "other" for another program's, "" for a call about no window. From the trace also
  // "unnamed object" for an event or semaphore made without a name, and "size query" for the first
  // of two reads of the same value in a row.
  std::string subject;
  // Where it came from: the journal entry, or the trace line, for a failure's message.
  std::string origin;
  friend bool operator==(const OsCall& a, const OsCall& b) { return a.text == b.text; }
};

// The functions the comparison knows, as Wine's RelayInclude lists them.
std::string relay_include_list();

// The calls of the journal's entries, in order. Throws std::runtime_error for an entry of a
// function the comparison does not know.
std::vector<OsCall> calls_of_journal(const std::vector<std::string>& entries);

// The calls that the process `process_id` (as Wine's +pid channel writes it) made from its own
// module (the image at `module_base`, `module_size` bytes long) in Wine's relay trace.
std::vector<OsCall> calls_of_relay_trace(std::string_view trace, std::uint32_t process_id, std::uint64_t module_base,
                                         std::uint64_t module_size);

// Where Wine loaded the module whose path ends with `file_name`, and in which process, from the
// trace of its +loaddll channel; none if the trace does not say.
struct LoadedModule {
  std::uint32_t process_id = 0;
  std::uint64_t base = 0;
};
std::optional<LoadedModule> loaded_module(std::string_view trace, std::string_view file_name);

// A difference that is right: the two sides make the call differently, or only one makes it,
// and why. `drop` says which calls of its side leave the comparison.
enum class Side { simulated, wine };
enum class Sides { simulated, wine, both };
struct Allowance {
  const char* name;
  Sides sides;
  const char* reason;
  std::function<bool(const OsCall& call)> drop;
};

// The calls of one side that the comparison holds against the other: the allowances of that side
// applied, handles named again in the order they appear in what is left, and repetitions that come
// with time folded (a block of calls that copies a frame or sleeps, repeated back to back, counts
// once: how often a timer ticks or the preview draws before a given input depends on the real
// clock).
std::vector<OsCall> compared_calls(std::vector<OsCall> calls, Side side, const std::vector<Allowance>& allowances);

// Empty when the two are the same; else a description that names the first call that differs,
// with the calls around it on both sides.
std::string first_difference(const std::vector<OsCall>& simulated, const std::vector<OsCall>& wine);

}  // namespace zavirok::e2e
