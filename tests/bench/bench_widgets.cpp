// The cost of one full redraw of the game screen's two widgets, the board
// and the score panel, on an 8-bit memory bitmap standing in for the screen.
//
// The pictures are memory bitmaps of the game's sizes (12 by 12 tiles and
// flags, 53 by 54 panel boxes), half of their pixels transparent; with
// TARNOWEN_DATA set to the data folder the real pictures and fonts are
// loaded instead.
#include <allegro.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "support/allegro_env.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/screens/screens.h"
#include "tarnowen/settings/tally.h"
#include "tarnowen/widgets/game_widgets.h"

namespace {

BITMAP *patterned(int w, int h, int colour)
{
   BITMAP *b = create_bitmap(w, h);
   for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
         putpixel(b, x, y, (x + y) % 2 ? colour : 0);   // 0 is draw_sprite's transparent colour
   return b;
}

bool load_real_data(const char *dir)
{
   auto path = [dir](const char *name) { return std::string(dir) + "/" + name; };
   struct { const char *file; BITMAP **dest; } pictures[] = {
      {"bmps/water.bmp", &game_tiles[0]}, {"bmps/block.bmp", &game_tiles[1]},
      {"bmps/blue_flag.bmp", &flags_bmps[0]}, {"bmps/red_flag.bmp", &flags_bmps[1]},
      {"bmps/bluebox.bmp", &turnbox[0]}, {"bmps/redbox.bmp", &turnbox[1]},
      {"bmps/mainbox.bmp", &turnbox[2]},
   };
   for (auto &p : pictures)
      if (!(*p.dest = load_bitmap(path(p.file).c_str(), nullptr)))
         return false;
   DATAFILE *fonts = load_datafile(path("fonts.dat").c_str());
   if (!fonts)
      return false;
   default_font = font;
   font = static_cast<FONT *>(fonts[0].dat);
   big_font = static_cast<FONT *>(fonts[1].dat);
   return true;
}

// The library, the screen and the pictures, made once for every benchmark.
void set_up_once()
{
   static bool done = false;
   if (done)
      return;
   done = true;
   ensure_allegro(8);
   static ScreenBitmap shown(320, 200, 0);
   const char *data = std::getenv("TARNOWEN_DATA");
   if (data && load_real_data(data))
      return;
   if (data)
      std::fprintf(stderr, "could not load the data in %s; using made-up pictures\n", data);
   game_tiles[0] = patterned(12, 12, 3);
   game_tiles[1] = patterned(12, 12, 7);
   flags_bmps[0] = patterned(12, 12, 1);
   flags_bmps[1] = patterned(12, 12, 4);
   turnbox[0] = patterned(53, 54, 1);
   turnbox[1] = patterned(53, 54, 4);
   turnbox[2] = patterned(60, 120, 8);
   default_font = font;
}

// Boards of the three kinds a player sees: all covered (a new game), every
// cell open with its number (the most drawing per cell), and half way
// through, with flags of both colours.
enum Board { COVERED, OPEN, HALF_WAY };

void lay_out(Board kind)
{
   for (int r = 0; r < BOARD_SIZE; r++) {
      for (int c = 0; c < BOARD_SIZE; c++) {
         const bool mine = (r * BOARD_SIZE + c) % 5 == 0;
         mine_field[r][c] = mine ? CELL_MINE : 1 + (r + c) % 9;
         int cover = COVER_HIDDEN;
         if (kind == OPEN)
            cover = mine ? COVER_HIDDEN : COVER_OPEN;
         else if (kind == HALF_WAY && r < BOARD_SIZE / 2)
            cover = mine ? COVER_FLAG_BASE + c % 2 : COVER_OPEN;
         spoofed_mf[r][c] = cover;
      }
   }
}

void BM_BoardRedraw(benchmark::State &state)
{
   set_up_once();
   lay_out(static_cast<Board>(state.range(0)));
   DIALOG &board = game_dialog[GAME_BOARD];
   for (auto _ : state) {
      d_mine_field_proc(MSG_DRAW, &board, 0);
      benchmark::ClobberMemory();
   }
   static const char *names[] = {"all covered", "all open", "half way"};
   state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_BoardRedraw)->Arg(COVERED)->Arg(OPEN)->Arg(HALF_WAY);

// The panel reads the four tallies from the configuration at every drawing,
// so its cost follows the size of the "scores" section: none, and 10,000
// other players' tallies before the seats' own.
void BM_ScorePanelRedraw(benchmark::State &state)
{
   set_up_once();
   lay_out(HALF_WAY);
   std::string text = "[scores]\n";
   for (int i = 0; i < state.range(0); i++)
      text += "Player" + std::to_string(i) + "points = " + std::to_string(i) + "\n";
   text += "Annpoints = 3\nAnnloses = 4\nCPUpoints = 5\nCPUloses = 6\n";
   set_config_data(text.c_str(), static_cast<int>(text.size()));
   ustrzcpy(player[0].name, PLAYER_NAME_SIZE, "Ann");
   ustrzcpy(player[1].name, PLAYER_NAME_SIZE, "CPU");
   DIALOG &panel = game_dialog[GAME_PANEL];
   for (auto _ : state) {
      d_player_turns_proc(MSG_DRAW, &panel, 0);
      benchmark::ClobberMemory();
   }
   state.SetLabel(std::to_string(state.range(0)) + " other tallies");
   set_config_data("", 0);
}
BENCHMARK(BM_ScorePanelRedraw)->Arg(0)->Arg(10000);

// The whole game screen as the dialog loop draws it after a move: the
// decoration, the board and the panel.
void BM_GameScreenRedraw(benchmark::State &state)
{
   set_up_once();
   lay_out(HALF_WAY);
   for (auto _ : state) {
      d_decoration_proc(MSG_DRAW, &game_dialog[GAME_DECORATION], 0);
      d_mine_field_proc(MSG_DRAW, &game_dialog[GAME_BOARD], 0);
      d_player_turns_proc(MSG_DRAW, &game_dialog[GAME_PANEL], 0);
      benchmark::ClobberMemory();
   }
}
BENCHMARK(BM_GameScreenRedraw);

}  // namespace

BENCHMARK_MAIN();
