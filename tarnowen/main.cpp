// The program's entry: the command line, start-up, then the screen flow,
// which never returns.
#include <allegro.h>

#include <cstdio>
#include <string>

#include "data/icons/tarnowen.xpm"
#include "tarnowen/screens/command_line.h"
#include "tarnowen/screens/network_screen.h"
#include "tarnowen/screens/screens.h"
#include "tarnowen/screens/startup.h"

// The icon the library gives its X window, read when the window is made.
// The library defines it but its headers do not declare it.
extern "C" void *allegro_icon;

int main(int argc, char *argv[])
{
   // Read before the library starts: a line the game cannot follow ends it
   // at once, without opening a window.
   CommandLine line;
   std::string why;
   if (!parse_command_line(argc - 1, argv + 1, line, why)) {
      std::fprintf(stderr, "tarnowen: %s\n%s", why.c_str(), command_line_usage().c_str());
      return EXIT_BAD_COMMAND_LINE;
   }
   if (line.action == StartAction::Help) {
      std::fputs(command_line_usage().c_str(), stdout);
      return 0;
   }
   allegro_icon = const_cast<char **>(tarnowen_xpm);
   if (init() != 0)
      return 1;
   // After start-up, which reads the first seat's stored name.
   start_network_from_command_line(line);
   run_screen_flow();
}
END_OF_MAIN()
