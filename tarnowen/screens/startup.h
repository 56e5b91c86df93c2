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

#endif
