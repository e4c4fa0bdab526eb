#pragma once

class Clock;

// A short pause of program time during which the window thread keeps
// turning (timers, buttons, modal boxes). Loops of the port screens call it
// between polls instead of spinning a core.
namespace EventPause {

// Runs the event loop for `programMs` of program time; with a clock that
// does not run by itself (tests), moves it on and lets pending events run once.
void pause(Clock &clock, int programMs);

} // namespace EventPause
