/*
 * Calls the test hook at each step, then kills the process when JXC_STOP_AT_STEP names this
 * operation and step.
 */
#include "db/step_point.h"

#include <QByteArray>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace jxc {

namespace {

StepHook &hook()
{
    static StepHook h;
    return h;
}

} // namespace

void setStepHook(StepHook h)
{
    hook() = std::move(h);
}

void stepPoint(const char *operation, int step)
{
    if (hook())
        hook()(operation, step);
    // Read once per process; later changes to the environment go unseen.
    static const QByteArray stopAt = qgetenv("JXC_STOP_AT_STEP");
    if (stopAt.isEmpty())
        return;
    if (stopAt == QByteArray(operation) + ':' + QByteArray::number(step))
        ::kill(::getpid(), SIGKILL);
}

} // namespace jxc
