// The one way start-up fails and the program's fatal exit.
#include "tarnowen/quitting/failure.h"

#include <allegro.h>

#include <cstdlib>

int startup_failure(const char *format, const char *detail)
{
   allegro_message(format, detail);
   allegro_exit();
   return -1;
}

void fatal_error(const char *format, const char *detail)
{
   startup_failure(format, detail);
   std::exit(EXIT_FAILURE);
}
