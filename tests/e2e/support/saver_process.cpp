#include "saver_process.h"

#include <stdexcept>

#ifndef ZAVIROK_SCR_PATH
#error "the build passes ZAVIROK_SCR_PATH, the path of Zavirok.scr"
#endif

namespace zavirok::e2e {

std::string saver_path()
{
    // The build knows the saver by its path on the build machine; under Wine drive Z: is "/".
    std::string path = ZAVIROK_SCR_PATH;
    if (!path.empty() && path.front() == '/')
        path = "Z:" + path;
    for (char& character : path)
        if (character == '/')
            character = '\\';
    return path;
}

WindowFacts facts_of(HWND window)
{
    WindowFacts facts;
    facts.handle = window;
    GetWindowRect(window, &facts.rect);
    facts.style = GetWindowLongA(window, GWL_STYLE);
    facts.extended_style = GetWindowLongA(window, GWL_EXSTYLE);
    facts.visible = IsWindowVisible(window) != FALSE;
    facts.topmost = (facts.extended_style & WS_EX_TOPMOST) != 0;
    return facts;
}

SaverProcess::SaverProcess(const std::string& arguments)
{
    std::string command_line = "\"" + saver_path() + "\"";
    if (!arguments.empty())
        command_line += " " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION information{};
    if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &information))
        throw std::runtime_error("cannot start " + command_line + ": error " + std::to_string(GetLastError()));
    CloseHandle(information.hThread);
    process_ = UniqueHandle(information.hProcess);
    id_ = information.dwProcessId;
}

SaverProcess::~SaverProcess()
{
    if (running()) {
        TerminateProcess(process_.get(), 99);
        WaitForSingleObject(process_.get(), 5000);
    }
}

bool SaverProcess::running() const
{
    return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> SaverProcess::wait_for_exit(Milliseconds timeout)
{
    if (!wait_until([this] { return !running(); }, timeout))
        return std::nullopt;
    DWORD status = 0;
    GetExitCodeProcess(process_.get(), &status);
    return status;
}

namespace {

struct WindowSearch {
    DWORD process_id;
    bool visible_only;
    std::vector<HWND> found;
};

BOOL CALLBACK collect_window(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.process_id && (!search.visible_only || IsWindowVisible(window)))
        search.found.push_back(window);
    return TRUE;
}

std::vector<HWND> windows_of(DWORD process_id, bool visible_only)
{
    WindowSearch search{process_id, visible_only, {}};
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

std::vector<HWND> SaverProcess::windows() const
{
    return windows_of(id_, false);
}

std::vector<HWND> SaverProcess::visible_windows() const
{
    return windows_of(id_, true);
}

HWND SaverProcess::wait_for_visible_window(Milliseconds timeout) const
{
    HWND window = nullptr;
    wait_until(
        [&] {
            const auto found = visible_windows();
            window = found.empty() ? nullptr : found.front();
            return window != nullptr;
        },
        timeout);
    return window;
}

} // namespace zavirok::e2e
