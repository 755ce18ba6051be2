/* Keeps the Wine "shell" desktop, and with it the taskbar, open for a whole test run.
   Wine closes a desktop a moment after the last program attached to it ends; the tests start and
   end programs all the time, so this one stays attached with a hidden window and waits for
   messages until the test environment is torn down. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show)
{
    (void)previous;
    (void)command_line;
    (void)show;
    HWND window = CreateWindowExA(0, "STATIC", "Zavirok test desktop keeper", WS_POPUP, 0, 0, 1, 1,
                                  NULL, NULL, instance, NULL);
    if (window == NULL)
        return 1;
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0)
        DispatchMessageA(&message);
    DestroyWindow(window);
    return 0;
}
