// The cost of the present step that shows the 320 by 200 canvas enlarged:
// a frame with nothing changed, one row changed, the whole picture changed,
// the pixel repetition alone, and for comparison the library's
// stretch_blit of the whole canvas.
//
// With DISPLAY set the presents go to a real 8-bit window of the enlarged
// size (under X the screen is what the X server is sent); without it to an
// 8-bit memory bitmap standing in for the screen.
#include <allegro.h>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "support/allegro_env.h"
#include "tarnowen/display/display.h"

namespace {

// One display per factor, opened when a benchmark first asks for it.
int open_factor = 0;
BITMAP *memory_screen = nullptr;

bool on_x(void)
{
   return std::getenv("DISPLAY") != nullptr;
}

void open_display_at(int n)
{
   if (open_factor == n)
      return;
   static bool started = false;
   if (!started) {
      if (on_x()) {
         if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
            std::fprintf(stderr, "no library: %s\n", allegro_error);
            std::exit(1);
         }
      } else {
         ensure_allegro(8);
      }
      started = true;
   }
   set_color_depth(8);
   if (on_x()) {
      if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, PICTURE_W * n, PICTURE_H * n, 0, 0) != 0) {
         std::fprintf(stderr, "no %dx window: %s\n", n, allegro_error);
         std::exit(1);
      }
   } else {
      if (memory_screen)
         destroy_bitmap(memory_screen);
      memory_screen = create_bitmap_ex(8, PICTURE_W * n, PICTURE_H * n);
      screen = memory_screen;
   }
   show_picture_at(n, 0, 0);
   open_factor = n;
   // A picture of many colours, as a screen of the game has.
   BITMAP *canvas = gui_get_screen();
   for (int y = 0; y < PICTURE_H; y++)
      for (int x = 0; x < PICTURE_W; x++)
         putpixel(canvas, x, y, (x / 4 + y / 3) % 256);
   present();
}

void label(benchmark::State &state)
{
   state.SetLabel(std::to_string(state.range(0)) + "x, " + (on_x() ? "X window" : "memory screen"));
}

void BM_PresentUnchanged(benchmark::State &state)
{
   open_display_at(static_cast<int>(state.range(0)));
   present();
   for (auto _ : state)
      present();
   label(state);
}
BENCHMARK(BM_PresentUnchanged)->Arg(3)->Arg(4);

// A caret's blink or a panel line: one row of the canvas changes.
void BM_PresentOneRow(benchmark::State &state)
{
   open_display_at(static_cast<int>(state.range(0)));
   BITMAP *canvas = gui_get_screen();
   int c = 0;
   for (auto _ : state) {
      hline(canvas, 0, 100, PICTURE_W - 1, ++c & 255);
      present();
   }
   label(state);
}
BENCHMARK(BM_PresentOneRow)->Arg(3)->Arg(4);

// A new screen: the first and the last row change, so every row is sent.
void BM_PresentWhole(benchmark::State &state)
{
   open_display_at(static_cast<int>(state.range(0)));
   BITMAP *canvas = gui_get_screen();
   int c = 0;
   for (auto _ : state) {
      ++c;
      putpixel(canvas, 0, 0, c & 255);
      putpixel(canvas, PICTURE_W - 1, PICTURE_H - 1, c & 255);
      present();
   }
   label(state);
}
BENCHMARK(BM_PresentWhole)->Arg(3)->Arg(4);

void BM_RepeatPixelsWhole(benchmark::State &state)
{
   const int n = static_cast<int>(state.range(0));
   open_display_at(n);
   std::unique_ptr<BITMAP, BitmapDeleter> big(create_bitmap_ex(8, PICTURE_W * n, PICTURE_H * n));
   for (auto _ : state) {
      repeat_pixels(gui_get_screen(), big.get(), n, {0, PICTURE_H - 1});
      benchmark::ClobberMemory();
   }
   label(state);
}
BENCHMARK(BM_RepeatPixelsWhole)->Arg(3)->Arg(4);

// What the present step replaces: the library's scaler straight to the screen.
void BM_StretchBlitWhole(benchmark::State &state)
{
   const int n = static_cast<int>(state.range(0));
   open_display_at(n);
   for (auto _ : state)
      stretch_blit(gui_get_screen(), screen, 0, 0, PICTURE_W, PICTURE_H, 0, 0, PICTURE_W * n, PICTURE_H * n);
   label(state);
}
BENCHMARK(BM_StretchBlitWhole)->Arg(3)->Arg(4);

}  // namespace

BENCHMARK_MAIN();
