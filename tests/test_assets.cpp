// The run-time files in data/: that the generator still makes exactly them,
// that they fit the screens that use them (sizes, transparency, text
// contrast, font coverage, sound length and level), and that the game's
// loaders take them and name each one that is missing or wrong.
#include "support/allegro_env.h"
#include "tarnowen/assets/assets.h"
#include "tools/assets/assets.h"
#include "tools/assets/icons.h"

// The window icon exactly as the game compiles it in.
#include "data/icons/tarnowen.xpm"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

const std::string data_dir = TARNOWEN_SOURCE_DIR "/data";

std::string read_file(const std::string &path)
{
   std::ifstream in(path, std::ios::binary);
   if (!in)
      return "<missing>";
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Picture = std::unique_ptr<BITMAP, BitmapDeleter>;

// Loads a picture of data/ the way the game does, at the library's 8-bit
// depth, into its own palette.
Picture load_picture(const std::string &name, PALETTE pal)
{
   ensure_allegro(8);
   return Picture(load_bitmap((data_dir + "/" + name).c_str(), pal));
}

Picture load_picture(const std::string &name)
{
   PALETTE pal;
   return load_picture(name, pal);
}

// Relative luminance of a default_palette entry and the contrast ratio of
// two entries (1 to 21; 4.5 is the usual floor for small text).
double luminance(int index)
{
   auto linear = [](int c6) {
      double c = c6 / 63.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
   };
   const RGB &c = default_palette[index];
   return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(int a, int b)
{
   double la = luminance(a), lb = luminance(b);
   return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest contrast between `ink` and the picture's pixels in a box.
double worst_contrast(BITMAP *bmp, int ink, int x, int y, int w, int h)
{
   double worst = 21.0;
   for (int py = y; py < y + h; py++)
      for (int px = x; px < x + w; px++)
         worst = std::min(worst, contrast(ink, getpixel(bmp, px, py)));
   return worst;
}

int count_index(BITMAP *bmp, int index)
{
   int n = 0;
   for (int y = 0; y < bmp->h; y++)
      for (int x = 0; x < bmp->w; x++)
         n += getpixel(bmp, x, y) == index;
   return n;
}

constexpr int black_text = 16;    // the colour of board digits and screen texts
constexpr int white_text = 255;   // the colour of the score panel's texts

} // namespace

// ---------------------------------------------------------------- reproducible

TEST(AssetFiles, RegeneratingGivesByteForByteWhatDataHolds)
{
   ensure_allegro(8);
   TempDir tmp;
   std::string error;
   ASSERT_TRUE(gen_assets::write_assets(tmp.path(), error)) << error;
   ASSERT_EQ(gen_assets::asset_paths().size(), 16u);
   for (const std::string &name : gen_assets::asset_paths()) {
      std::string made = read_file(tmp.path() + "/" + name);
      std::string kept = read_file(data_dir + "/" + name);
      EXPECT_NE(made, "<missing>") << name << " was not generated";
      EXPECT_TRUE(made == kept) << name << " differs from data/" << name
                                << ": run gen_assets data and commit the result";
   }
}

TEST(AssetFiles, GeneratorProgramWritesTheSameFiles)
{
   const std::string tool = TARNOWEN_BINARY_DIR "/tools/gen_assets";
   if (!std::ifstream(tool))
      GTEST_SKIP() << "gen_assets is not built";
   TempDir tmp;
   ASSERT_EQ(std::system((tool + " '" + tmp.path() + "/out'").c_str()), 0);
   for (const std::string &name : gen_assets::asset_paths())
      EXPECT_TRUE(read_file(tmp.path() + "/out/" + name) == read_file(data_dir + "/" + name)) << name;
   for (const std::string &name : gen_assets::icon_paths())
      EXPECT_TRUE(read_file(tmp.path() + "/out/" + name) == read_file(data_dir + "/" + name)) << name;
}

TEST(AssetFiles, RegeneratingIconsGivesByteForByteWhatDataHolds)
{
   ensure_allegro(8);
   TempDir tmp;
   std::string error;
   ASSERT_TRUE(gen_assets::write_icons(tmp.path(), error)) << error;
   ASSERT_EQ(gen_assets::icon_paths().size(), 6u);
   for (const std::string &name : gen_assets::icon_paths()) {
      std::string made = read_file(tmp.path() + "/" + name);
      EXPECT_NE(made, "<missing>") << name << " was not generated";
      EXPECT_TRUE(made == read_file(data_dir + "/" + name))
         << name << " differs from data/" << name << ": run gen_assets data and commit the result";
   }
}

TEST(AssetFiles, GeneratorReportsADirectoryItCannotMake)
{
   ensure_allegro(8);
   TempDir tmp;
   std::ofstream(tmp.path() + "/taken") << "a file, not a directory";
   std::string error;
   EXPECT_FALSE(gen_assets::write_assets(tmp.path() + "/taken", error));
   EXPECT_NE(error.find("taken"), std::string::npos) << error;
}

// ---------------------------------------------------------------- pictures

struct PictureSize {
   const char *name;
   int w, h;
};

TEST(AssetPictures, EachLoadsAtEightBitsWithTheSizeItsScreenNeeds)
{
   const PictureSize cases[] = {
      // tiles: the board's 12-pixel pitch
      {"bmps/water.bmp", 12, 12},
      {"bmps/block.bmp", 12, 12},
      {"bmps/bomb.bmp", 12, 12},
      {"bmps/blue_flag.bmp", 12, 12},
      {"bmps/red_flag.bmp", 12, 12},
      // the score panel's background
      {"bmps/mainbox.bmp", 60, 120},
      // the full screen
      {"bmps/instructions.bmp", 320, 200},
   };
   for (const PictureSize &c : cases) {
      SCOPED_TRACE(c.name);
      PALETTE pal;
      Picture p = load_picture(c.name, pal);
      ASSERT_TRUE(p);
      EXPECT_EQ(bitmap_color_depth(p.get()), 8);
      EXPECT_EQ(p->w, c.w);
      EXPECT_EQ(p->h, c.h);
      // the game loads every picture into default_palette: each must carry
      // it unchanged, or the theme's colours and screenshots would shift
      for (int i = 0; i < 256; i++) {
         ASSERT_EQ(pal[i].r, default_palette[i].r) << "entry " << i;
         ASSERT_EQ(pal[i].g, default_palette[i].g) << "entry " << i;
         ASSERT_EQ(pal[i].b, default_palette[i].b) << "entry " << i;
      }
   }
}

TEST(AssetPictures, ButtonPicturesFitInsideTheirButtons)
{
   for (const char *name : {"bmps/window.bmp", "bmps/fullscreen.bmp", "bmps/soundsoff.bmp",
                            "bmps/soundson.bmp"}) {
      SCOPED_TRACE(name);
      Picture p = load_picture(name);
      ASSERT_TRUE(p);
      EXPECT_EQ(bitmap_color_depth(p.get()), 8);
      // a 24 by 24 button with its themed rim, the picture centred on it
      EXPECT_LE(p->w, 18);
      EXPECT_LE(p->h, 18);
      // the button face shows around the icon: each edge of the picture
      // has transparent pixels
      int clear_top = 0, clear_bottom = 0, clear_left = 0, clear_right = 0;
      for (int x = 0; x < p->w; x++) {
         clear_top += getpixel(p.get(), x, 0) == 0;
         clear_bottom += getpixel(p.get(), x, p->h - 1) == 0;
      }
      for (int y = 0; y < p->h; y++) {
         clear_left += getpixel(p.get(), 0, y) == 0;
         clear_right += getpixel(p.get(), p->w - 1, y) == 0;
      }
      EXPECT_GT(clear_top, 0);
      EXPECT_GT(clear_bottom, 0);
      EXPECT_GT(clear_left, 0);
      EXPECT_GT(clear_right, 0);
   }
   // the two pictures of a button are told apart
   for (auto [a, b] : {std::pair{"bmps/window.bmp", "bmps/fullscreen.bmp"},
                       std::pair{"bmps/soundsoff.bmp", "bmps/soundson.bmp"}})
      EXPECT_NE(read_file(data_dir + "/" + a), read_file(data_dir + "/" + b));
}

TEST(AssetPictures, PlayerBoxesAreOneSizeAndFitThePanel)
{
   Picture blue = load_picture("bmps/bluebox.bmp");
   Picture red = load_picture("bmps/redbox.bmp");
   ASSERT_TRUE(blue && red);
   EXPECT_EQ(bitmap_color_depth(blue.get()), 8);
   EXPECT_EQ(blue->w, red->w);
   EXPECT_EQ(blue->h, red->h);
   EXPECT_EQ(blue->h, 54);
   // blue box at (5, 2), red box at (5, h + 12) of the 60 by 120 panel
   EXPECT_LE(5 + blue->w, 60);
   EXPECT_LE(blue->h + 12 + red->h, 120);
   EXPECT_GE(blue->w, 46);
}

TEST(AssetPictures, SeaTilesAreOpaqueAndFlagsLetTheWaterShowAroundThem)
{
   Picture water = load_picture("bmps/water.bmp");
   Picture block = load_picture("bmps/block.bmp");
   ASSERT_TRUE(water && block);
   EXPECT_EQ(count_index(water.get(), 0), 0) << "a covered cell must hide the background";
   EXPECT_EQ(count_index(block.get(), 0), 0) << "an open cell must hide the background";

   for (const char *name : {"bmps/blue_flag.bmp", "bmps/red_flag.bmp", "bmps/bomb.bmp"}) {
      SCOPED_TRACE(name);
      Picture p = load_picture(name);
      ASSERT_TRUE(p);
      EXPECT_EQ(getpixel(p.get(), 0, 0), 0);
      EXPECT_EQ(getpixel(p.get(), p->w - 1, p->h - 1), 0);
      EXPECT_GT(count_index(p.get(), 0), p->w * p->h / 3);
      EXPECT_LT(count_index(p.get(), 0), p->w * p->h * 9 / 10);
   }
}

// Pixels of a picture whose colour is clearly blue or clearly red.
struct Hues {
   int blue = 0, red = 0;
};

Hues hues(BITMAP *bmp)
{
   Hues h;
   for (int y = 0; y < bmp->h; y++) {
      for (int x = 0; x < bmp->w; x++) {
         int i = getpixel(bmp, x, y);
         if (i == 0)
            continue;
         const RGB &c = default_palette[i];
         h.blue += c.b > 2 * (c.r + 4) && c.b > 2 * (c.g + 4);
         h.red += c.r > 2 * (c.g + 4) && c.r > 2 * (c.b + 4);
      }
   }
   return h;
}

TEST(AssetPictures, FlagsAndBoxesShowTheirPlayersColour)
{
   struct Case {
      const char *name;
      bool blue;
   };
   for (const Case &c : {Case{"bmps/blue_flag.bmp", true}, Case{"bmps/red_flag.bmp", false},
                         Case{"bmps/bluebox.bmp", true}, Case{"bmps/redbox.bmp", false}}) {
      SCOPED_TRACE(c.name);
      Picture p = load_picture(c.name);
      ASSERT_TRUE(p);
      Hues h = hues(p.get());
      int own = c.blue ? h.blue : h.red, other = c.blue ? h.red : h.blue;
      EXPECT_GE(own, 12);
      EXPECT_EQ(other, 0);
   }
}

TEST(AssetPictures, BoardDigitsAreReadableOnTheBlockTile)
{
   Picture block = load_picture("bmps/block.bmp");
   ASSERT_TRUE(block);
   // the board prints one built-in-font digit (8 by 8) two pixels in
   EXPECT_GE(worst_contrast(block.get(), black_text, 2, 2, 8, 8), 7.0);
}

TEST(AssetPictures, ScorePanelTextsFitTheirBoxAndStandOutInWhite)
{
   ensure_allegro(8);
   DATAFILE *dat = load_datafile((data_dir + "/fonts.dat").c_str());
   ASSERT_TRUE(dat);
   FONT *text_font = static_cast<FONT *>(dat[0].dat);
   Picture box = load_picture("bmps/bluebox.bmp");
   Picture red = load_picture("bmps/redbox.bmp");
   ASSERT_TRUE(box && red);
   const int bw = box->w;
   // texts are centred on bw / 2 + 6 of the panel, the box stands at 5:
   // in box coordinates the centre is bw / 2 + 1
   const int centre = bw / 2 + 1;
   struct Line {
      const char *text;
      int top;
   };
   const Line lines[] = {
      {"Player1", 5}, {"is playing", 15}, {"Wins: 99", 26}, {"Loses: 99", 34}, {"Mines: 26", 45},
   };
   for (BITMAP *b : {box.get(), red.get()}) {
      for (const Line &l : lines) {
         SCOPED_TRACE(l.text);
         int len = text_length(text_font, l.text);
         int left = centre - len / 2;
         // the last column of every glyph of this font is its spacing
         EXPECT_GE(left, 1);
         EXPECT_LE(left + len - 1, bw - 1);
         EXPECT_LE(l.top + text_height(text_font), b->h - 1);
         EXPECT_GE(worst_contrast(b, white_text, left, l.top, len - 1, text_height(text_font)), 4.5);
      }
   }
   unload_datafile(dat);
}

TEST(AssetPictures, MinesLeftCounterHasADarkSlotBetweenTheBoxes)
{
   Picture panel = load_picture("bmps/mainbox.bmp");
   Picture box = load_picture("bmps/bluebox.bmp");
   ASSERT_TRUE(panel && box);
   // " 51 " in the built-in font: four 8-pixel cells centred on bw / 2 + 6,
   // top at bh + 3
   const int centre = box->w / 2 + 6;
   const int top = box->h + 3;
   EXPECT_GE(top, box->h + 2);
   EXPECT_LE(top + 8, box->h + 12);
   EXPECT_GE(worst_contrast(panel.get(), white_text, centre - 16, top, 32, 8), 7.0);
}

TEST(AssetPictures, InstructionTextsLieOnCalmLightGround)
{
   ensure_allegro(8);
   DATAFILE *dat = load_datafile((data_dir + "/fonts.dat").c_str());
   ASSERT_TRUE(dat);
   FONT *text_font = static_cast<FONT *>(dat[0].dat);
   FONT *title_font = static_cast<FONT *>(dat[1].dat);
   Picture page = load_picture("bmps/instructions.bmp");
   ASSERT_TRUE(page);
   struct Text {
      int x, y;
      const char *s;
   };
   // where the instructions screen prints its black texts
   const Text texts[] = {
      {20, 40, "Click a water tile to"},
      {22, 50, "unveil a block."},
      {110, 75, "Each number block indicates the"},
      {108, 85, "number of mines who surrounds it"},
      {108, 95, "diagonals count too!"},
      {20, 120, "The player who flags a mine"},
      {22, 130, "gets to play another time."},
      {110, 155, "A player wins when"},
      {108, 165, "he flags 26 mines."},
   };
   for (const Text &t : texts) {
      SCOPED_TRACE(t.s);
      EXPECT_GE(worst_contrast(page.get(), black_text, t.x - 1, t.y - 1,
                               text_length(text_font, t.s) + 1, text_height(text_font) + 2),
                7.0);
   }
   int title_w = text_length(title_font, "Instructions");
   EXPECT_GE(worst_contrast(page.get(), black_text, 160 - title_w / 2, 0, title_w,
                            text_height(title_font)),
             7.0);
   // "Mines: 26" is printed on colour 55: the strip around it has that
   // colour, so the line's background melts into the picture
   int len = text_length(text_font, "Mines: 26");
   for (int x = 27; x <= 28 + len; x++) {
      EXPECT_EQ(getpixel(page.get(), x, 159), 55) << x;
      EXPECT_EQ(getpixel(page.get(), x, 168), 55) << x;
   }
   unload_datafile(dat);
}

// ---------------------------------------------------------------- fonts

TEST(AssetFonts, DatafileHoldsTheTextFontAndTheTitleFont)
{
   ensure_allegro(8);
   DATAFILE *dat = load_datafile((data_dir + "/fonts.dat").c_str());
   ASSERT_TRUE(dat);
   ASSERT_EQ(dat[0].type, DAT_FONT);
   ASSERT_EQ(dat[1].type, DAT_FONT);
   EXPECT_EQ(dat[2].type, DAT_END);
   FONT *text_font = static_cast<FONT *>(dat[0].dat);
   FONT *title_font = static_cast<FONT *>(dat[1].dat);
   EXPECT_EQ(text_height(text_font), 8);
   EXPECT_GE(text_height(title_font), 16);
   EXPECT_LE(text_height(title_font), 24);
   EXPECT_EQ(text_length(text_font, "Player1"), 35);
   unload_datafile(dat);
}

// Renders a text alone on a fresh 8-bit bitmap, as a string of its pixels.
std::string render(FONT *f, const char *s)
{
   Picture b(create_bitmap(text_length(f, s), text_height(f)));
   clear_to_color(b.get(), 0);
   textout_ex(b.get(), f, s, 0, 0, 1, -1);
   std::ostringstream out;
   for (int y = 0; y < b->h; y++)
      for (int x = 0; x < b->w; x++)
         out << getpixel(b.get(), x, y);
   return out.str();
}

TEST(AssetFonts, BothFontsCoverAsciiAndLatinOneLetters)
{
   ensure_allegro(8);
   DATAFILE *dat = load_datafile((data_dir + "/fonts.dat").c_str());
   ASSERT_TRUE(dat);
   for (int i = 0; i < 2; i++) {
      SCOPED_TRACE(i);
      FONT *f = static_cast<FONT *>(dat[i].dat);
      ASSERT_EQ(get_font_ranges(f), 2);
      EXPECT_EQ(get_font_range_begin(f, 0), 0x20);
      EXPECT_EQ(get_font_range_end(f, 0), 0x7E);
      EXPECT_EQ(get_font_range_begin(f, 1), 0xA0);
      EXPECT_EQ(get_font_range_end(f, 1), 0xFF);
      // the library's text is UTF-8: "Zoë" is three characters, and ë is
      // drawn as itself, not as the stand-in for a missing glyph or as e
      EXPECT_EQ(text_length(f, "Zoë"), 3 * text_length(f, "e"));
      std::string e_diaeresis = render(f, "ë");
      EXPECT_NE(e_diaeresis, render(f, "^"));
      EXPECT_NE(e_diaeresis, render(f, "e"));
      EXPECT_NE(render(f, "é"), render(f, "e"));
      EXPECT_NE(render(f, "Ñ"), render(f, "N"));
      EXPECT_NE(e_diaeresis.find('1'), std::string::npos);
   }
   unload_datafile(dat);
}

// ---------------------------------------------------------------- sounds

TEST(AssetSounds, ShortCleanSixteenBitSamples)
{
   ensure_allegro(8);
   for (const char *name : {"wav/mine.wav", "wav/block.wav"}) {
      SCOPED_TRACE(name);
      SAMPLE *s = load_sample((data_dir + "/" + name).c_str());
      ASSERT_TRUE(s);
      EXPECT_EQ(s->bits, 16);
      EXPECT_EQ(s->stereo, 0);
      EXPECT_EQ(s->freq, 22050);
      ASSERT_GT(s->len, 0u);
      EXPECT_LT(static_cast<double>(s->len) / s->freq, 0.5);
      // the library keeps 16-bit samples unsigned, silence at 0x8000
      const unsigned short *v = static_cast<const unsigned short *>(s->data);
      int peak = 0;
      for (unsigned long i = 0; i < s->len; i++)
         peak = std::max(peak, std::abs(static_cast<int>(v[i]) - 0x8000));
      EXPECT_LT(peak, 32767 * 9 / 10) << "headroom below full scale";
      EXPECT_GT(peak, 32767 / 4) << "loud enough to hear";
      // starts and ends at silence, so playing it makes no click
      EXPECT_LT(std::abs(static_cast<int>(v[0]) - 0x8000), 64);
      EXPECT_LT(std::abs(static_cast<int>(v[s->len - 1]) - 0x8000), 64);
      destroy_sample(s);
   }
}

TEST(AssetSounds, TheChimeOutlastsTheClick)
{
   ensure_allegro(8);
   SAMPLE *mine = load_sample((data_dir + "/wav/mine.wav").c_str());
   SAMPLE *block = load_sample((data_dir + "/wav/block.wav").c_str());
   ASSERT_TRUE(mine && block);
   EXPECT_GT(mine->len, 3 * block->len);
   destroy_sample(mine);
   destroy_sample(block);
}

// ---------------------------------------------------------------- icons

namespace {

// The board's flagged mine, made of the pictures data/ ships: the red flag
// drawn over the water tile.
Picture flagged_tile()
{
   Picture water = load_picture("bmps/water.bmp");
   Picture flag = load_picture("bmps/red_flag.bmp");
   if (water && flag)
      draw_sprite(water.get(), flag.get(), 0, 0);
   return water;
}

} // namespace

TEST(AssetIcons, EachSizeIsTheFlaggedTileScaledByWholePixels)
{
   Picture tile = flagged_tile();
   ASSERT_TRUE(tile);
   for (int size : gen_assets::icon_sizes) {
      SCOPED_TRACE(size);
      Picture icon(gen_assets::paint_icon(size).release());
      ASSERT_TRUE(icon);
      ASSERT_EQ(icon->w, size);
      ASSERT_EQ(icon->h, size);
      // the largest whole scale that fits, the tile centred
      const int scale = size / tile->w;
      ASSERT_GE(scale, 1);
      const int at = (size - tile->w * scale) / 2;
      int wrong = 0;
      for (int y = 0; y < size; y++) {
         for (int x = 0; x < size; x++) {
            const int tx = (x - at) / scale, ty = (y - at) / scale;
            const bool on_tile = x >= at && y >= at && tx < tile->w && ty < tile->h;
            const int want = on_tile ? getpixel(tile.get(), tx, ty) : 0;
            wrong += getpixel(icon.get(), x, y) != want;
         }
      }
      EXPECT_EQ(wrong, 0) << "pixels not of the tile's crisp enlargement";
   }
}

namespace {

// Width and height from a PNG's header, or -1 when it is not an RGBA PNG
// whose chunks all carry their right check sums.
std::pair<int, int> png_size(const std::string &png)
{
   auto be32 = [&png](std::size_t at) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
             static_cast<unsigned char>(png[at + 1]) << 16 | static_cast<unsigned char>(png[at + 2]) << 8 |
             static_cast<unsigned char>(png[at + 3]);
   };
   auto crc = [](const std::string &bytes) {   // the PNG check sum, bit by bit
      std::uint32_t c = 0xFFFFFFFFu;
      for (unsigned char b : bytes)
         for (int k = 0; k < 8; k++, b >>= 1)
            c = ((c ^ b) & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      return ~c;
   };
   const std::pair<int, int> bad = {-1, -1};
   if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
      return bad;
   std::pair<int, int> size = bad;
   bool ended = false;
   for (std::size_t at = 8; at + 12 <= png.size() && !ended;) {
      const std::uint32_t n = be32(at);
      if (at + 12 + n > png.size() || crc(png.substr(at + 4, 4 + n)) != be32(at + 8 + n))
         return bad;
      const std::string kind = png.substr(at + 4, 4);
      if (kind == "IHDR" && png[at + 8 + 8] == 8 && png[at + 8 + 9] == 6)
         size = {static_cast<int>(be32(at + 8)), static_cast<int>(be32(at + 12))};
      ended = kind == "IEND";
      at += 12 + n;
   }
   return ended ? size : bad;
}

} // namespace

TEST(AssetIcons, PngsAreSoundAndOfTheirSize)
{
   for (int size : gen_assets::icon_sizes) {
      const std::string name = "icons/tarnowen-" + std::to_string(size) + ".png";
      EXPECT_EQ(png_size(read_file(data_dir + "/" + name)), std::make_pair(size, size)) << name;
   }
}

TEST(AssetIcons, WindowIconIsTheFlaggedTileAsXpm)
{
   ensure_allegro(8);
   int w = 0, h = 0, colours = 0, per_pixel = 0;
   ASSERT_EQ(std::sscanf(tarnowen_xpm[0], "%d %d %d %d", &w, &h, &colours, &per_pixel), 4);
   EXPECT_EQ(w, 48);
   EXPECT_EQ(h, 48);
   ASSERT_EQ(per_pixel, 1);
   // each key's colour as 0xRRGGBB, or -1 for None
   std::map<char, int> colour_of;
   for (int i = 1; i <= colours; i++) {
      char key = 0, hex[16] = "";
      ASSERT_EQ(std::sscanf(tarnowen_xpm[i], "%c c %15s", &key, hex), 2) << tarnowen_xpm[i];
      colour_of[key] = std::string(hex) == "None" ? -1 : static_cast<int>(std::strtol(hex + 1, nullptr, 16));
   }
   Picture icon(gen_assets::paint_icon(48).release());
   ASSERT_TRUE(icon);
   int wrong = 0;
   for (int y = 0; y < h; y++) {
      const std::string row = tarnowen_xpm[1 + colours + y];
      ASSERT_EQ(static_cast<int>(row.size()), w);
      for (int x = 0; x < w; x++) {
         const int index = getpixel(icon.get(), x, y);
         const RGB &c = default_palette[index];
         const int want = index == 0 ? -1 : (c.r * 255 / 63) << 16 | (c.g * 255 / 63) << 8 | (c.b * 255 / 63);
         wrong += colour_of.count(row[x]) == 0 || colour_of[row[x]] != want;
      }
   }
   EXPECT_EQ(wrong, 0);
}

// ---------------------------------------------------------------- the game's loaders

namespace {

// Runs one loader in a directory prepared by setup; the loader's failure
// must end in a message naming the file and a non-zero status.
class ResourceFailure : public ::testing::Test {
protected:
   void SetUp() override
   {
      ensure_allegro(8);
      data_ = std::string(TARNOWEN_SOURCE_DIR) + "/data";
   }
   void copy_data_to(const std::string &dir)
   {
      std::string cmd = "cp -r '" + data_ + "/.' '" + dir + "/'";
      ASSERT_EQ(std::system(cmd.c_str()), 0);
   }
   static void write_file(const std::string &path, const std::string &bytes)
   {
      FILE *f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
   }
   std::string data_;
};

int load_all_in(const std::string &dir)
{
   // Without a display the library prints its messages on standard output;
   // a death test sees only standard error.
   dup2(STDERR_FILENO, STDOUT_FILENO);
   if (chdir(dir.c_str()) != 0)
      return 99;
   if (init_fonts() != 0 || init_samples() != 0 || init_bitmaps() != 0)
      return 1;
   return 0;
}

TEST_F(ResourceFailure, CompleteDataLoads)
{
   TempDir dir;
   copy_data_to(dir.path());
   EXPECT_EXIT(std::exit(load_all_in(dir.path())), ::testing::ExitedWithCode(0), "");
}

TEST_F(ResourceFailure, EachMissingFileIsNamed)
{
   const char *files[] = {
      "fonts.dat", "wav/mine.wav", "wav/block.wav", "bmps/water.bmp", "bmps/block.bmp",
      "bmps/bomb.bmp", "bmps/blue_flag.bmp", "bmps/red_flag.bmp", "bmps/bluebox.bmp",
      "bmps/redbox.bmp", "bmps/mainbox.bmp", "bmps/window.bmp", "bmps/fullscreen.bmp",
      "bmps/soundsoff.bmp", "bmps/soundson.bmp", "bmps/instructions.bmp",
   };
   for (const char *file : files) {
      TempDir dir;
      copy_data_to(dir.path());
      ASSERT_EQ(std::remove((dir.path() + "/" + file).c_str()), 0) << file;
      EXPECT_EXIT(std::exit(load_all_in(dir.path())), ::testing::ExitedWithCode(1),
                  std::string("Error loading ") + file)
         << file;
   }
}

TEST_F(ResourceFailure, AFontFileWithoutTwoFontsIsRefused)
{
   TempDir dir;
   copy_data_to(dir.path());
   // A datafile of one picture: a valid file, but not the fonts the game needs.
   std::string cmd = "cd '" + dir.path() + "' && rm fonts.dat && dat -a -t BMP fonts.dat bmps/water.bmp >/dev/null";
   ASSERT_EQ(std::system(cmd.c_str()), 0);
   EXPECT_EXIT(std::exit(load_all_in(dir.path())), ::testing::ExitedWithCode(1),
               "Error loading fonts.dat");

   write_file(dir.path() + "/fonts.dat", "this is not a datafile");
   EXPECT_EXIT(std::exit(load_all_in(dir.path())), ::testing::ExitedWithCode(1),
               "Error loading fonts.dat");
}

} // namespace
