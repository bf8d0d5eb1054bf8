#pragma once

namespace vrakt::test
{
/** Delivers every X event the server has sent this process's windows so far, then the messages
    already posted. Needs the window-manager atoms the test host makes before any display opens. */
bool deliverQueuedXEvents (int timeoutMs = 5000);
} // namespace vrakt::test
