#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace jxc::test {

// Handles events until `state` holds. No time bound: a state that never comes is a hang the
// test runner ends, never a slow machine taken for a fault. The state is looked at after
// each pass of events and at short intervals (for what no event of ours announces, such as
// another process writing a file).
inline void waitFor(const std::function<bool()> &state)
{
    if (state())
        return;
    QEventLoop loop;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (state())
            loop.quit();
    });
    look.start();
    loop.exec();
}

} // namespace jxc::test
