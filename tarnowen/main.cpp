// The program's entry: start-up, then the screen flow, which never returns.
#include <allegro.h>

#include "data/icons/tarnowen.xpm"
#include "tarnowen/screens/screens.h"
#include "tarnowen/screens/startup.h"

// The icon the library gives its X window, read when the window is made.
// The library defines it but its headers do not declare it.
extern "C" void *allegro_icon;

int main(void)
{
   allegro_icon = const_cast<char **>(tarnowen_xpm);
   if (init() != 0)
      return 1;
   run_screen_flow();
}
END_OF_MAIN()
