// Entry and start-up: the library's modules, the settings, the display and
// the theme, then the resources (assets.h).
#ifndef TARNOWEN_STARTUP_H
#define TARNOWEN_STARTUP_H

// The whole start-up, in its fixed order. 0 on success; -1 after a failure
// has been reported and the library shut down.
int init(void);

// Installs the BeOS-look theme and points the library's GUI hooks at the
// theme's dispatchers. Run again after every display switch.
int init_theme(void);

// 1 when start-up found no sound device: the game is silent whatever the
// sound setting says, and the sound button shows it (startup.cpp writes it;
// the setting itself is kept for a machine that has sound).
extern int sound_unavailable;

// Installs the library's sound with what the sound library writes to
// standard error while it looks for a device kept off it; a machine without
// one gets a single line saying so instead. The library's result: 0, or -1
// with allegro_error saying why.
int install_game_sound(void);

#endif
