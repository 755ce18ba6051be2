/*
 * Quotes text for the Unix shell and starts a shell through CreateProcessA, keeping no handle to
 * it.
 */
#include "unix_shell.h"

#include <windows.h>

#include <stdexcept>

namespace zavirok::e2e {

// Each single quote closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s', and empty text becomes ''.
std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
  return quoted + "'";
}

void start_unix_shell(const std::string& command) {
  if (command.find('"') != std::string::npos) throw std::runtime_error("a double quote in the shell command");
  std::string command_line = "Z:\\bin\\sh -c \"" + command + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION information{};
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &information))
    throw std::runtime_error("cannot start the Unix shell: error " + std::to_string(GetLastError()));
  // Closing the handles does not stop the shell; a null one is skipped.
  for (HANDLE handle : {information.hThread, information.hProcess})
    if (handle != nullptr) CloseHandle(handle);
}

}  // namespace zavirok::e2e
