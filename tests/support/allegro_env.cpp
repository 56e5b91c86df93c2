#include "support/allegro_env.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

void ensure_allegro(int depth)
{
   static bool started = false;
   if (!started) {
      if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
         throw std::runtime_error("install_allegro(SYSTEM_NONE) failed");
      started = true;
   }
   set_color_depth(depth);
}

ScreenBitmap::ScreenBitmap(int w, int h, int fill)
   : bmp_(create_bitmap(w, h)), saved_(screen)
{
   if (!bmp_)
      throw std::runtime_error("create_bitmap failed");
   clear_to_color(bmp_, fill);
   screen = bmp_;
}

ScreenBitmap::~ScreenBitmap()
{
   screen = saved_;
   destroy_bitmap(bmp_);
}

TempDir::TempDir()
{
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
