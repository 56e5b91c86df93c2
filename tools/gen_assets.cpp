// gen_assets <outdir>: writes the game's run-time files (fonts.dat, wav/,
// bmps/) and its icons (icons/) into outdir. data/ in the source tree is this program's output:
//   gen_assets data
#include <allegro.h>

#include "tools/assets/assets.h"
#include "tools/assets/icons.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
   if (argc != 2) {
      std::fprintf(stderr, "usage: %s <outdir>\n", argv[0]);
      return 2;
   }
   if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
      std::fprintf(stderr, "gen_assets: could not start the library: %s\n", allegro_error);
      return 1;
   }
   std::string error;
   if (!gen_assets::write_assets(argv[1], error) || !gen_assets::write_icons(argv[1], error)) {
      std::fprintf(stderr, "gen_assets: %s\n", error.c_str());
      return 1;
   }
   return 0;
}
END_OF_MAIN()
