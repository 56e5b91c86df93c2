// The library without a display, memory screens and temporary folders for
// the unit tests.
#include "support/allegro_env.h"

#include "abeos/abeos_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

void ensure_allegro(int depth)
{
   static bool started = false;
   if (!started) {
      if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
         throw std::runtime_error("install_allegro(SYSTEM_NONE) failed");
      started = true;
   }
   // Set at each call, outside the guard, so one process can run tests at different depths;
   // bitmaps made afterwards take the new depth.
   set_color_depth(depth);
}

ScreenBitmap::ScreenBitmap(int w, int h, int fill)
   : bmp_(create_bitmap(w, h)), saved_(screen)
{
   // A throw here leaves screen as it was, since the destructor of a half-built object does not
   // run.
   if (!bmp_)
      throw std::runtime_error("create_bitmap failed");
   clear_to_color(bmp_, fill);
   screen = bmp_;
}

ScreenBitmap::~ScreenBitmap()
{
   // screen goes back first, so that it is not left pointing at a destroyed bitmap. Nested objects
   // must end in reverse order for the first value to return.
   screen = saved_;
   destroy_bitmap(bmp_);
}

TempDir::TempDir()
{
   // mkdtemp writes the chosen name over the six X's, so this must be a writable array.
   char tmpl[] = "/tmp/tarnowen-test-XXXXXX";
   if (!mkdtemp(tmpl))
      throw std::runtime_error("mkdtemp failed");
   path_ = tmpl;
}

TempDir::~TempDir()
{
   std::string cmd = "rm -rf '" + path_ + "'";
   if (std::system(cmd.c_str()) != 0)
      std::fprintf(stderr, "could not remove %s\n", path_.c_str());
}

int rgb_at(BITMAP *bmp, int x, int y)
{
   int c = getpixel(bmp, x, y);
   return (getr32(c) << 16) | (getg32(c) << 8) | getb32(c);
}

int untouched()
{
   return makecol(1, 2, 3);
}

::testing::AssertionResult same_pixels(BITMAP *got, BITMAP *want)
{
   int mismatches = 0;
   std::ostringstream bad;
   for (int y = 0; y < want->h; y++) {
      for (int x = 0; x < want->w; x++) {
         if (getpixel(got, x, y) == getpixel(want, x, y))
            continue;
         // Differences are counted to the end, but just the first six are described, which keeps
         // the report of a wholly wrong picture short.
         if (mismatches++ < 6)
            bad << " (" << x << ", " << y << ") is " << std::hex << rgb_at(got, x, y) << " not "
                << rgb_at(want, x, y) << std::dec << ";";
      }
   }
   if (mismatches)
      return ::testing::AssertionFailure() << mismatches << " pixels differ:" << bad.str();
   return ::testing::AssertionSuccess();
}

int no_install_int(void (*)(void), int)
{
   return 0;
}

void no_remove_int(void (*)(void))
{
}

void use_no_theme_timer()
{
   abeos_install_int = no_install_int;
   abeos_remove_int = no_remove_int;
}
