#pragma once

#include "db/database.h"

#include <condition_variable>
#include <mutex>
#include <sqlite3.h>

namespace jxc::test {

// A statement held in the engine until the test lets it go: a connection given to watch()
// stops in its progress handler at the first statement after arm(), so "a long query" needs
// no clock. Armed again, it holds the next statement.
struct EngineGate {
    std::mutex m;
    std::condition_variable cv;
    bool armed = false, entered = false, released = false;
    int stepsAfterRelease = 0; // the engine's progress calls once let go

    void watch(Database &db) { sqlite3_progress_handler(db.handle(), 20, &EngineGate::onProgress, this); }
    void arm()
    {
        std::lock_guard g(m);
        armed = true;
        entered = released = false;
        stepsAfterRelease = 0;
    }
    void release()
    {
        {
            std::lock_guard g(m);
            released = true;
        }
        cv.notify_all();
    }
    bool hasEntered()
    {
        std::lock_guard g(m);
        return entered;
    }
    int steps()
    {
        std::lock_guard g(m);
        return stepsAfterRelease;
    }
    static int onProgress(void *self)
    {
        auto *gate = static_cast<EngineGate *>(self);
        std::unique_lock l(gate->m);
        if (gate->released)
            ++gate->stepsAfterRelease;
        if (gate->armed && !gate->released) {
            gate->entered = true;
            gate->cv.wait(l, [gate] { return gate->released; });
        }
        return 0;
    }
};

} // namespace jxc::test
