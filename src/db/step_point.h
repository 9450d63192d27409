#pragma once

#include <functional>

namespace jxc {

// Numbered points of the long operations that change a set in several moves (restore,
// backup, year-end), so the crash test can stop the program at each of them:
// JXC_STOP_AT_STEP=restore:3 makes the process kill itself (SIGKILL) when the restore
// reaches its step 3. Without the variable a step costs one comparison.
void stepPoint(const char *operation, int step);

// Tests: called at every step point instead; may throw to fail the operation right there.
using StepHook = std::function<void(const char *operation, int step)>;
void setStepHook(StepHook hook);

} // namespace jxc
