#pragma once

// Ending the run. FecharSistema asks for it; the window loop then ends.
// Tests read terminateRequested() instead of losing their own event loop.
namespace AppLifetime {
void terminate();
bool terminateRequested();
void resetForTests();
// Only the program's own main loop is ended (main sets this before it
// runs); elsewhere, as in tests, the request is only recorded.
void setQuitsApplication(bool quits);
} // namespace AppLifetime
