// How the desktop knows the game's window: its class, which a taskbar
// matches with the menu entry's StartupWMClass, and its icon in every size
// the desktop may show, as the window manager's icon property.
#ifndef TARNOWEN_DISPLAY_DESKTOP_WINDOW_H
#define TARNOWEN_DISPLAY_DESKTOP_WINDOW_H

// The class the window is made with.
constexpr const char *WINDOW_CLASS_NAME = "tarnowen";
constexpr const char *WINDOW_CLASS = "Tarnowen";

// Before the library starts (it makes its window as it starts): the
// window's class. Nothing happens away from X.
void name_window_for_desktop(void);

// After the library started: the window's icons, 16 to 64 pixels with
// their transparency, from the game's own icon data. Nothing happens
// without an X window.
void give_window_icon(void);

#endif
