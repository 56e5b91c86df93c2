// The signals that ask the game to end (SIGTERM, SIGINT, SIGHUP, SIGQUIT).
// Their handlers are the game's own and only record the request
// (quit_request.h); the dialog loop turns it into Quit on the main thread,
// and the process then ends the way the signal asked.
#ifndef TARNOWEN_SIGNALS_H
#define TARNOWEN_SIGNALS_H

// Before the library is installed: remembers which of the signals the game
// was started with ignored (a background job of a shell); they stay so.
void note_inherited_signals(void);

// After the library is installed, which puts its own handlers on some of
// them: the game's handlers replace them.
void install_quit_signals(void);

// Ends the process: as the signal that asked to quit would have ended it
// (its default action), or with the status when no signal asked.
[[noreturn]] void end_process(int status);

#endif
