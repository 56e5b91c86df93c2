// Shared set-up for unit tests: the library without a display, 32-bit
// memory bitmaps for exact colours, and screen pointed at a memory bitmap.
#ifndef TESTS_SUPPORT_ALLEGRO_ENV_H
#define TESTS_SUPPORT_ALLEGRO_ENV_H

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

// Starts the library with SYSTEM_NONE once per process and sets the colour
// depth (32 by default, so makecol gives exact RGB).
void ensure_allegro(int depth = 32);

// A memory bitmap that screen points at while the object lives.
class ScreenBitmap {
public:
   explicit ScreenBitmap(int w = 320, int h = 200, int fill = 0);
   ~ScreenBitmap();
   ScreenBitmap(const ScreenBitmap &) = delete;
   ScreenBitmap &operator=(const ScreenBitmap &) = delete;
   BITMAP *get() const { return bmp_; }
private:
   BITMAP *bmp_;
   BITMAP *saved_;
};

// An owned memory bitmap.
struct BitmapDeleter {
   void operator()(BITMAP *b) const { if (b) destroy_bitmap(b); }
};

// A fresh temporary directory, removed with its contents at the end.
class TempDir {
public:
   TempDir();
   ~TempDir();
   TempDir(const TempDir &) = delete;
   TempDir &operator=(const TempDir &) = delete;
   const std::string &path() const { return path_; }
private:
   std::string path_;
};

// RGB of a pixel of a 32-bit bitmap as 0xRRGGBB.
int rgb_at(BITMAP *bmp, int x, int y);

// The colour a test bitmap starts with: anything still this colour was not drawn.
int untouched();

// Compares two bitmaps of one size pixel by pixel, naming the first pixels
// that differ.
::testing::AssertionResult same_pixels(BITMAP *got, BITMAP *want);

// Stand-ins for the theme's blink timer: without a display the library has
// no timer driver, so the theme is installed with these in its timer seam.
int no_install_int(void (*proc)(void), int speed);
void no_remove_int(void (*proc)(void));
void use_no_theme_timer();

#endif
