// The program's entry: start-up, then the screen flow, which never returns.
#include <allegro.h>

#include "tarnowen/screens.h"
#include "tarnowen/startup.h"

int main(void)
{
   if (init() != 0)
      return 1;
   run_screen_flow();
}
END_OF_MAIN()
