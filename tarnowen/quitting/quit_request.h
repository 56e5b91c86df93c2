// A request to end the game that comes from outside the dialog loop: the
// window's close button (a callback on the library's own thread) or a signal.
// Those only set the request; the dialog loop sees it between two passes and
// the screen flow turns it into Quit, on the main thread.
#ifndef TARNOWEN_QUIT_REQUEST_H
#define TARNOWEN_QUIT_REQUEST_H

// Safe from a signal handler and from any thread. 0 for the close button,
// else the signal's number; the first signal to ask is the one remembered.
void request_quit(int signal_number);

bool quit_requested(void);

// The signal that asked to quit, 0 when none did.
int quit_signal(void);

// Forgets the request; for tests.
void clear_quit_request(void);

#endif
