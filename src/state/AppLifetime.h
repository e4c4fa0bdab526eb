#pragma once

// Ending the run. FecharSistema asks for it; the window loop then ends.
// Tests read terminateRequested() instead of losing their own event loop.
namespace AppLifetime {
void terminate();
bool terminateRequested();
void resetForTests();
// Tests keep their own event loop: the request is only recorded.
void setQuitsApplication(bool quits);
} // namespace AppLifetime
