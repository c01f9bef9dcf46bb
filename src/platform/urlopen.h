#pragma once

#include "platform/systemdialogs.h"

#include <QString>

// Opening a "mailto:" or web address in the desktop's handler.
namespace kirumeo::platform::mdlUrlOpen {

// Hands `target` to the handler through `dialogs` (the desktop's services, or a test double).
// Whether a handler took it; nothing is shown either way.
inline bool OpenUrl(SystemDialogs& dialogs, const QString& target) {
    return dialogs.openUrl(target);
}

} // namespace kirumeo::platform::mdlUrlOpen
