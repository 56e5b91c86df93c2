// Plays one game of the computer against itself from a seed and prints it
// move by move:  cpu_game SEED
#include "tarnowen/rules/cpu_game.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
   if (argc != 2) {
      std::fprintf(stderr, "usage: %s SEED\n", argv[0]);
      return 2;
   }
   char *end = nullptr;
   errno = 0;
   unsigned long seed = std::strtoul(argv[1], &end, 10);
   if (argv[1][0] == '-' || errno != 0 || end == argv[1] || *end != '\0' || seed > 0xFFFFFFFFul) {
      std::fprintf(stderr, "%s: not a seed: %s\n", argv[0], argv[1]);
      return 2;
   }
   std::fputs(play_cpu_game(static_cast<unsigned>(seed)).c_str(), stdout);
   return 0;
}
