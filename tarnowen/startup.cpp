#include "tarnowen/startup.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "abeos/abeos.h"
#include "agup/agup.h"
#include "tarnowen/rules.h"
#include "tarnowen/screens.h"
#include "tarnowen/state.h"

int windowed = 1;
DATAFILE *font_datafile = nullptr;
FONT *big_font = nullptr;
FONT *default_font = nullptr;
SAMPLE *mine_sample = nullptr;
SAMPLE *block_sample = nullptr;
BITMAP *game_tiles[3];
BITMAP *flags_bmps[2];
BITMAP *turnbox[3];
BITMAP *windowed_button[2];
BITMAP *sound_button[2];

namespace {

constexpr int DISPLAY_W = 320;
constexpr int DISPLAY_H = 200;
constexpr int WINDOWED_NOT_STORED = -1;

// Every start-up failure: the message names what failed, the library shuts
// down, and init reports -1 so the process ends with a failure status.
int startup_failure(const char *format, const char *detail)
{
   allegro_message(format, detail);
   allegro_exit();
   return -1;
}

int resource_failure(const char *file, const char *why)
{
   char detail[256];
   std::snprintf(detail, sizeof detail, "%s (%s)", file, why);
   return startup_failure("Error loading %s\n", detail);
}

// The settings of section "startup", read in this order.
struct NameSetting { const char *key; const char *fallback; char *dest; };
struct IntSetting { const char *key; int fallback; int *dest; };

// A seat is the computer only when its stored type is exactly 1.
int type_in_range(int stored) { return stored == PLAYER_CPU ? PLAYER_CPU : PLAYER_HUMAN; }

// The library's loaders trust the sizes a file states: a datafile cut short
// or a picture claiming a huge size crashes them. These checks read a file's
// structure and headers first, so such a file is reported instead.

// Reads through the packfile layer, which undoes a datafile's compression;
// remembers whether every read got all of its bytes.
class PackReader {
public:
   explicit PackReader(PACKFILE *f) : f_(f) {}
   bool ok() const { return ok_; }

   void read(unsigned char *buf, long n)
   {
      if (ok_ && pack_fread(buf, n, f_) != n)
         ok_ = false;
   }
   bool skip(long n)
   {
      unsigned char buf[4096];
      while (ok_ && n > 0) {
         const long part = std::min<long>(n, sizeof buf);
         read(buf, part);
         n -= part;
      }
      return ok_;
   }
   long be32()
   {
      unsigned char b[4] = {};
      read(b, 4);
      return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
   }
   long be16()
   {
      unsigned char b[2] = {};
      read(b, 2);
      return static_cast<int16_t>(b[0] << 8 | b[1]);
   }
   long byte()
   {
      unsigned char b = 0;
      read(&b, 1);
      return b;
   }

private:
   PACKFILE *f_;
   bool ok_ = true;
};

// A FONT object's body as the datafile format lays it out (an old 8x8 or
// 8x16 font, an old proportional one, or ranges of glyphs): every glyph's
// data must lie inside the object's stated size.
bool font_body_sound(PackReader &in, long size)
{
   long left = size;
   auto take = [&left](long n) {
      if (n < 0 || n > left)
         return false;
      left -= n;
      return true;
   };
   auto glyph = [&](bool mono) {
      if (!take(4))
         return false;
      const long w = in.be16() & 0xFFFF, h = in.be16() & 0xFFFF;
      const long bytes = mono ? (w + 7) / 8 * h : w * h;
      return take(bytes) && in.skip(bytes);
   };
   constexpr int OLD_GLYPHS = 95;

   if (!take(2))
      return false;
   const long kind = in.be16();
   if (kind == 8 || kind == 16) {
      if (!take(OLD_GLYPHS * kind) || !in.skip(OLD_GLYPHS * kind))
         return false;
   } else if (kind == -1) {
      for (int i = 0; i < OLD_GLYPHS; i++)
         if (!glyph(false))
            return false;
   } else if (kind == 0) {
      if (!take(2))
         return false;
      const long ranges = in.be16() & 0xFFFF;
      if (ranges < 1)
         return false;
      for (long r = 0; r < ranges; r++) {
         if (!take(9))
            return false;
         const bool mono = in.byte() != 0;
         const long first = in.be32(), last = in.be32();
         if (!in.ok() || first < 0 || last < first)
            return false;
         for (long c = first; c <= last; c++)
            if (!glyph(mono))
               return false;
      }
   } else {
      return false;
   }
   return in.skip(left);
}

// What is wrong with fonts.dat, or nullptr: every object must lie inside the
// file, and objects 0 and 1 must be fonts whose glyphs lie inside them.
const char *font_file_fault(const char *file)
{
   PACKFILE *f = pack_fopen(file, F_READ_PACKED);
   if (!f)
      return "missing, unreadable or not a datafile";
   PackReader in(f);
   const char *fault = nullptr;
   const long count = in.be32() == DAT_MAGIC ? in.be32() : -1;
   if (!in.ok() || count < 0)
      fault = "not a datafile";
   else if (count < 2)
      fault = "it must hold two fonts";
   for (long i = 0; !fault && i < count; i++) {
      long type = in.be32();
      bool properties_sound = true;
      while (properties_sound && in.ok() && type == DAT_PROPERTY) {
         in.be32();                                  // the property's name
         const long size = in.be32();
         properties_sound = size >= 0 && in.skip(size);
         type = in.be32();
      }
      const long stored = in.be32();
      const long expanded = in.be32();              // negative: compressed
      if (!in.ok() || !properties_sound || stored < 0)
         fault = "cut short or damaged";
      else if (i < 2 && type != DAT_FONT)
         fault = "it must hold two fonts";
      else if ((i < 2 && expanded >= 0) ? !font_body_sound(in, stored) : !in.skip(stored))
         fault = "cut short or damaged";
   }
   pack_fclose(f);
   return fault;
}

// Far beyond any picture of the game (the largest is 320 by 200), far below
// the sizes whose pixel counts overflow the library's sums.
constexpr long MAX_PICTURE_SIDE = 4096;

// What is wrong with a BMP file's header, or nullptr.
const char *picture_file_fault(const char *file)
{
   PACKFILE *f = pack_fopen(file, F_READ);
   if (!f)
      return "missing or unreadable";
   unsigned char head[26] = {};
   const long got = pack_fread(head, sizeof head, f);
   pack_fclose(f);
   if (got < static_cast<long>(sizeof head) || head[0] != 'B' || head[1] != 'M')
      return "not a BMP picture";
   auto le = [&head](int at, int bytes) {
      uint32_t v = 0;
      for (int i = bytes - 1; i >= 0; i--)
         v = v << 8 | head[at + i];
      return v;
   };
   // An OS/2 header (12 bytes) has 16-bit sizes, the Windows ones 32-bit.
   const bool os2 = le(14, 4) == 12;
   const long w = os2 ? static_cast<int16_t>(le(18, 2)) : static_cast<int32_t>(le(18, 4));
   const long h = os2 ? static_cast<int16_t>(le(20, 2)) : static_cast<int32_t>(le(22, 4));
   if (w < 1 || w > MAX_PICTURE_SIDE || h == 0 || std::labs(h) > MAX_PICTURE_SIDE)
      return "its size is out of range";
   return nullptr;
}

// A key nobody else uses, set for a moment to see where a new key lands.
constexpr char PROBE_KEY[] = "tarnowen_where_new_keys_go";

bool config_section_listed(const char *header)
{
   const char **names = nullptr;
   const int n = list_config_sections(&names);
   bool found = false;
   for (int i = 0; i < n && !found; i++)
      found = ustricmp(names[i], header) == 0;
   free_config_entries(&names);
   return found;
}

void forget_probe_key(void)
{
   const char **names = nullptr;
   const int n = list_config_sections(&names);
   for (int i = 0; i < n; i++)
      while (get_config_string(names[i], PROBE_KEY, nullptr))
         set_config_string(names[i], PROBE_KEY, nullptr);
   free_config_entries(&names);
   while (get_config_string("", PROBE_KEY, nullptr))
      set_config_string("", PROBE_KEY, nullptr);
}

// Moves every key of the section (the first value of each) into one new
// section of that name at the end of the file, and drops the old headers.
void move_config_section_to_end(const char *section, const char *header)
{
   std::vector<std::pair<std::string, std::string>> keys;
   const char **names = nullptr;
   const int n = list_config_entries(section, &names);
   for (int i = 0; i < n; i++) {
      const char *value = get_config_string(section, names[i], nullptr);
      if (value)
         keys.emplace_back(names[i], value);
   }
   free_config_entries(&names);

   for (const auto &kv : keys)
      while (get_config_string(section, kv.first.c_str(), nullptr))
         set_config_string(section, kv.first.c_str(), nullptr);
   // A header is found as a key of that name from anywhere in the file.
   while (config_section_listed(header))
      set_config_string("", header, nullptr);
   for (const auto &kv : keys)
      set_config_string(section, kv.first.c_str(), kv.second.c_str());
}

}  // namespace

void keep_config_section_writable(const char *section)
{
   char header[256];
   std::snprintf(header, sizeof header, "[%s]", section);
   if (!config_section_listed(header))
      return;  // the library makes a new section at the end of the file, which is sound

   // The library puts a new key at the first blank line after the section's
   // header. With no blank line before the next header that is in another
   // section, where the key is lost: a tally or setting written there would
   // never be read back.
   set_config_string(section, PROBE_KEY, "1");
   const bool lands_in_section = get_config_string(section, PROBE_KEY, nullptr) != nullptr;
   forget_probe_key();
   if (!lands_in_section)
      move_config_section_to_end(section, header);
}

void copy_player_name(char *dest, const char *src)
{
   // ustrzcpy counts bytes and stops before a character that would not fit,
   // so a multi-byte character is never split.
   ustrzcpy(dest, PLAYER_NAME_SIZE, src ? src : "");
}

int read_startup_settings(void)
{
   const NameSetting names[] = {
      {"p1name", "Player1", player[0].name},
      {"p2name", "CPU", player[1].name},
   };
   for (const NameSetting &s : names)
      copy_player_name(s.dest, get_config_string("startup", s.key, s.fallback));

   int windowed_pref = WINDOWED_NOT_STORED;
   const IntSetting ints[] = {
      {"p1type", PLAYER_HUMAN, &player[0].type},
      {"p2type", PLAYER_CPU, &player[1].type},
      {"sound", 1, &sound_status},
      {"windowed", WINDOWED_NOT_STORED, &windowed_pref},
   };
   for (const IntSetting &s : ints)
      *s.dest = get_config_int("startup", s.key, s.fallback);

   player[0].type = type_in_range(player[0].type);
   player[1].type = type_in_range(player[1].type);
   sound_status = sound_status != 0;
   return windowed_pref;
}

int open_display(int preference)
{
   // Any stored value but 0 (and "not stored") asks for a window first.
   const bool window_first = preference != 0;
   const int attempts[2][2] = {
      {window_first ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT, window_first ? 1 : 0},
      {window_first ? GFX_AUTODETECT : GFX_AUTODETECT_WINDOWED, window_first ? 0 : 1},
   };
   for (const auto &attempt : attempts) {
      windowed = attempt[1];
      if (set_gfx_mode(attempt[0], DISPLAY_W, DISPLAY_H, 0, 0) == 0)
         return 0;
   }
   return -1;
}

int init_theme(void)
{
   agup_init(abeos_theme);
   gui_fg_color = agup_fg_color;
   gui_bg_color = agup_bg_color;
   gui_shadow_box_proc = d_agup_shadow_box_proc;
   gui_button_proc = d_agup_button_proc;
   gui_edit_proc = d_agup_edit_proc;
   gui_list_proc = d_agup_list_proc;
   gui_text_list_proc = d_agup_text_list_proc;
   return 0;
}

int init_fonts(void)
{
   static const char file[] = "fonts.dat";
   if (const char *fault = font_file_fault(file))
      return resource_failure(file, fault);
   DATAFILE *fonts = load_datafile(file);
   if (!fonts)
      return resource_failure(file, "missing or unreadable");
   // Objects 0 and 1 must both be fonts; the list ends with a DAT_END entry.
   for (int i = 0; i < 2; i++) {
      if (fonts[i].type == DAT_END || fonts[i].type != DAT_FONT || !fonts[i].dat) {
         unload_datafile(fonts);
         return resource_failure(file, "it must hold two fonts");
      }
   }
   font_datafile = fonts;
   big_font = static_cast<FONT *>(fonts[1].dat);
   default_font = font;
   font = static_cast<FONT *>(fonts[0].dat);
   return 0;
}

int init_samples(void)
{
   struct { const char *file; SAMPLE **dest; } samples[] = {
      {"wav/mine.wav", &mine_sample},
      {"wav/block.wav", &block_sample},
   };
   for (const auto &s : samples) {
      *s.dest = load_sample(s.file);
      if (!*s.dest)
         return resource_failure(s.file, "missing or not a sound");
   }
   return 0;
}

int init_bitmaps(void)
{
   struct { const char *file; BITMAP **dest; } pictures[] = {
      {"bmps/water.bmp", &game_tiles[0]},
      {"bmps/block.bmp", &game_tiles[1]},
      {"bmps/bomb.bmp", &game_tiles[2]},
      {"bmps/blue_flag.bmp", &flags_bmps[0]},
      {"bmps/red_flag.bmp", &flags_bmps[1]},
      {"bmps/bluebox.bmp", &turnbox[0]},
      {"bmps/redbox.bmp", &turnbox[1]},
      {"bmps/mainbox.bmp", &turnbox[2]},
      {"bmps/window.bmp", &windowed_button[0]},
      {"bmps/fullscreen.bmp", &windowed_button[1]},
      {"bmps/soundsoff.bmp", &sound_button[0]},
      {"bmps/soundson.bmp", &sound_button[1]},
      {"bmps/instructions.bmp", reinterpret_cast<BITMAP **>(&instructions_dialog[INSTR_PICTURE].dp)},
   };
   for (const auto &p : pictures) {
      if (const char *fault = picture_file_fault(p.file))
         return resource_failure(p.file, fault);
      // load_bitmap stores the picture's palette in default_palette, so it
      // ends holding the last picture's, which screenshots are saved with.
      *p.dest = load_bitmap(p.file, default_palette);
      if (!*p.dest)
         return resource_failure(p.file, "missing or not a BMP picture");
   }
   return 0;
}

void fatal_error(const char *format, const char *detail)
{
   allegro_message(format, detail);
   allegro_exit();
   std::exit(EXIT_FAILURE);
}

int init(void)
{
   if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0)
      return startup_failure("Error initializing allegro: %s\n", allegro_error);
   if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0)
      return startup_failure("Error initializing sound: %s\n", allegro_error);
   if (install_keyboard() != 0)
      return startup_failure("Error initializing keyboard: %s\n", allegro_error);
   if (install_mouse() == -1)
      return startup_failure("Error initializing mouse: %s\n", allegro_error);
   if (install_timer() != 0)
      return startup_failure("Error initializing timer: %s\n", allegro_error);

   // Quit writes "startup" and each finished game writes "scores".
   keep_config_section_writable("startup");
   keep_config_section_writable("scores");
   int windowed_pref = read_startup_settings();
   if (open_display(windowed_pref) != 0)
      return startup_failure("Error starting up graphics: %s\n", allegro_error);

   init_counters();
   init_theme();
   if (init_fonts() != 0 || init_samples() != 0 || init_bitmaps() != 0)
      return -1;
   return 0;
}
