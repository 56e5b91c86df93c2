// How start-up and a failed display switch end: the message names what
// failed, the library shuts down.
#ifndef TARNOWEN_FAILURE_H
#define TARNOWEN_FAILURE_H

// Shows the message with allegro_message (its one "%s" filled with detail),
// shuts the library down and returns -1, which init passes on so that the
// process ends with a failure status.
int startup_failure(const char *format, const char *detail);

// Ends the program after a failure of start-up or of a display switch:
// startup_failure, then exit with status 1.
[[noreturn]] void fatal_error(const char *format, const char *detail);

#endif
