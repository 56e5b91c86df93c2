// Every press of a mouse button reaches the dialogs, however short. The
// library's dialogs look at the button's state between their passes, and a
// held button's own loop looks at it again before it takes the click: a
// press and release in the same instant (a fast mouse, a touchpad's tap,
// xdotool's click) falls between two looks and is lost, or is seen once by
// the dialog and already gone when the button looks. Here each press the
// library's input thread reports is counted, and the button reads as held
// for the next two looks of the game's thread, then as it really is.
#ifndef TARNOWEN_DISPLAY_PRESSES_H
#define TARNOWEN_DISPLAY_PRESSES_H

// Reads a press stays held for after it is seen: the dialog's look, which
// sends the click, and the held button's first look, which takes it.
constexpr int PRESS_HELD_READS = 2;

// Starts counting presses (the library's mouse_callback) and takes the
// calling thread as the game's, whose looks alone use a press up. Again
// after the mouse driver changed is harmless.
void watch_presses(void);

// True on the thread watch_presses ran on.
bool on_game_thread(void);

// The mouse event the library reports on its input thread, its
// MOUSE_FLAG_* bits (mouse_callback's argument); tests report their own.
void note_mouse_event(int flags);

// The buttons as the game shows them to the dialogs, given what the library
// reads now: any button pressed since the last look is held for
// PRESS_HELD_READS looks of the game's thread. Another thread (the
// library's double-click timer) reads the buttons as they are.
int buttons_with_presses(int now);

#endif
