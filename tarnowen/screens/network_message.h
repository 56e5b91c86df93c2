// A message box of the network game that never deafens it: it looks like
// the game's alert (a framed box in the middle of the picture with up to
// three lines and up to two buttons), but runs in the game's own resting
// dialog loop and calls a watch once a pass, so the link to the other copy
// is served (its heartbeats, its Play Again, its goodbye) for as long as the
// player takes to answer, and the box can close itself when the other side
// acts.
#ifndef TARNOWEN_SCREENS_NETWORK_MESSAGE_H
#define TARNOWEN_SCREENS_NETWORK_MESSAGE_H

constexpr int NETWORK_MESSAGE_LINES = 3;
constexpr int NETWORK_MESSAGE_LINE_SIZE = 96;

struct NetworkMessage {
   char lines[NETWORK_MESSAGE_LINES][NETWORK_MESSAGE_LINE_SIZE] = {};
   const char *buttons[2] = {nullptr, nullptr};   // "&Ok"; none: nullptr
   int keys[2] = {0, 0};                            // each button's letter
};

// What a watch gives each pass.
constexpr int MESSAGE_GO_ON = 0;     // nothing changed
constexpr int MESSAGE_REDRAW = 1;    // the lines changed: draw the box again
// Any negative value closes the box; show_network_message gives it back.

// Sets a line of the message from a format.
void set_message_line(NetworkMessage &m, int line, const char *format, ...)
   __attribute__((format(printf, 3, 4)));

// Shows the box over the picture until a button is chosen (1 or 2, Esc is
// the last button), the watch gives a negative value (given back), or the
// game is asked to quit (0). The picture under the box is put back.
// watch may be nullptr.
int show_network_message(NetworkMessage &m, int (*watch)(NetworkMessage &m));

#endif
