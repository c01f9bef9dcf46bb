#pragma once

#include <QTimer>
#include <functional>

// Runs `action` once, at the first round of event processing in which `condition` holds; for
// acting inside a modal loop or an unrolling that the test itself started.
inline void WhenEventsRun(std::function<bool()> condition, std::function<void()> action) {
    QTimer::singleShot(0, [condition = std::move(condition), action = std::move(action)]() mutable {
        if (condition())
            action();
        else
            WhenEventsRun(std::move(condition), std::move(action));
    });
}
