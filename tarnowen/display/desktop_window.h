// How the desktop knows the game's window: its class, which a taskbar
// matches with the menu entry's StartupWMClass, its icon in every size the
// desktop may show, as the window manager's icon property, and its size,
// which is the final one from the first: the library makes its window as it
// starts, at 320 by 200, before the game knows its settings, so the game
// has it wait and then made at the size the display will open at.
#ifndef TARNOWEN_DISPLAY_DESKTOP_WINDOW_H
#define TARNOWEN_DISPLAY_DESKTOP_WINDOW_H

// The class the window is made with.
constexpr const char *WINDOW_CLASS_NAME = "tarnowen";
constexpr const char *WINDOW_CLASS = "Tarnowen";

// Before the library starts (it makes its window as it starts): the
// window's class. Nothing happens away from X.
void name_window_for_desktop(void);

// Before the library starts: it starts without its window, which
// make_window makes. Nothing happens away from X.
void defer_window(void);

// After the settings are read: the library's window, made at w by h
// pixels; 0, or -1 when it cannot be made. Nothing happens (0) away from X
// or when the window was not deferred.
int make_window(int w, int h);

// After the library started: the window's icons, 16 to 64 pixels with
// their transparency, from the game's own icon data. Nothing happens
// without an X window.
void give_window_icon(void);

#endif
