#pragma once
// Ending the program from deep inside a helper (a malformed argument that the
// program cannot go on with). Every such end goes through EndProgram, whose
// one hook the application may replace; tests install a hook that throws
// ProgramEnded so that the end can be observed without leaving the test.
#include <functional>

namespace kyotu {

// What a test hook throws: the program would have ended with `code`.
struct ProgramEnded {
    int code = 0;
};

using EndProgramHook = std::function<void(int code)>;

// Installs the hook and returns the previous one. An empty hook restores the
// default: quit the Qt application (when there is one) and exit the process.
EndProgramHook setEndProgramHook(EndProgramHook hook);

// Ends the program through the hook. A hook that returns is followed by the
// default end, so this never returns normally (it may throw from a hook).
[[noreturn]] void EndProgram(int code = 1);

} // namespace kyotu
