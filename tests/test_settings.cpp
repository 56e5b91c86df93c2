// The "startup" settings: their defaults on a first run, stored values read
// and brought into range, names cut to their field; and the table behind
// them: the keys are read in the fixed order and written in theirs, and
// every row reads back what it wrote.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/allegro_env.h"
#include "tarnowen/display/display.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/settings/config_store.h"
#include "tarnowen/settings/settings.h"

namespace {

int read_settings_from(const std::string &cfg)
{
   ensure_allegro(8);
   set_config_data(cfg.c_str(), static_cast<int>(cfg.size()));
   return read_startup_settings();
}

TEST(StartupSettings, DefaultsOnAFirstRun)
{
   EXPECT_EQ(read_settings_from(""), -1);
   EXPECT_STREQ(player[0].name, "Player1");
   EXPECT_STREQ(player[1].name, "CPU");
   EXPECT_EQ(player[0].type, PLAYER_HUMAN);
   EXPECT_EQ(player[1].type, PLAYER_CPU);
   EXPECT_EQ(sound_status, 1);
}

TEST(StartupSettings, StoredValuesAreRead)
{
   int pref = read_settings_from(
      "[startup]\np1name = Ann\np2name = Bob\np1type = 1\np2type = 0\nsound = 0\nwindowed = 0\n");
   EXPECT_EQ(pref, 0);
   EXPECT_STREQ(player[0].name, "Ann");
   EXPECT_STREQ(player[1].name, "Bob");
   EXPECT_EQ(player[0].type, PLAYER_CPU);
   EXPECT_EQ(player[1].type, PLAYER_HUMAN);
   EXPECT_EQ(sound_status, 0);
}

// A seat is the computer only when its type is one of its levels, 1 to 3;
// any non-zero sound setting is on.
TEST(StartupSettings, OutOfRangeValuesAreBroughtIntoRange)
{
   struct Case { const char *stored; int type; int sound; } cases[] = {
      {"7", PLAYER_HUMAN, 1},
      {"-1", PLAYER_HUMAN, 1},
      {"abc", PLAYER_HUMAN, 0},
      {"1", PLAYER_CPU, 1},
      {"2", PLAYER_SHARP, 1},
      {"3", PLAYER_CUNNING, 1},
      {"4", PLAYER_HUMAN, 1},
      {"0", PLAYER_HUMAN, 0},
      {"99999999999", PLAYER_HUMAN, 1},
   };
   for (const Case &c : cases) {
      std::string cfg = std::string("[startup]\np1type = ") + c.stored + "\np2type = " + c.stored +
                        "\nsound = " + c.stored + "\n";
      read_settings_from(cfg);
      EXPECT_EQ(player[0].type, c.type) << c.stored;
      EXPECT_EQ(player[1].type, c.type) << c.stored;
      EXPECT_EQ(sound_status, c.sound) << c.stored;
   }
}

TEST(StartupSettings, LongNamesAreCutToTheField)
{
   std::string sixty(60, 'n');
   read_settings_from("[startup]\np2name = " + sixty + "\n");
   EXPECT_EQ(std::string(player[1].name), std::string(39, 'n'));
}

// "ë" takes two bytes in UTF-8: 38 letters and an "ë" would need 40 bytes,
// so the name stops before the "ë" instead of keeping half of it.
TEST(StartupSettings, NamesAreNeverCutInsideACharacter)
{
   ensure_allegro(8);
   char dest[PLAYER_NAME_SIZE];
   std::memset(dest, 'z', sizeof dest);
   std::string name = std::string(38, 'a') + "\xC3\xAB" + "b";
   copy_player_name(dest, name.c_str());
   EXPECT_EQ(std::string(dest), std::string(38, 'a'));

   std::string fits = std::string(37, 'a') + "\xC3\xAB" + "b";
   copy_player_name(dest, fits.c_str());
   EXPECT_EQ(std::string(dest), std::string(37, 'a') + "\xC3\xAB");
   EXPECT_LE(std::strlen(dest), 39u);
}

// What a row's variable holds, as text, so rows of both kinds compare alike.
std::string value_of(const SETTING &s)
{
   // The row keeps its variable as an untyped pointer, so kind alone decides the cast; a row whose
   // kind does not match its variable would be read as the wrong type.
   if (s.kind == SettingKind::NAME)
      return static_cast<const char *>(s.variable);
   return std::to_string(*static_cast<const int *>(s.variable));
}

// Overwrites the variable with a value no test here stores, so a later match can only have come
// from reading the settings again. A name field must hold the 10 bytes of "scrambled" with its
// terminator.
void scramble(const SETTING &s)
{
   if (s.kind == SettingKind::NAME)
      std::strcpy(static_cast<char *>(s.variable), "scrambled");
   else
      *static_cast<int *>(s.variable) = 12345;
}

std::vector<std::string> keys_of_section(const char *section)
{
   const char **names = nullptr;
   const int n = list_config_entries(section, &names);
   // The names are copied into strings before the library's list is released; the result stays
   // usable after the free.
   std::vector<std::string> keys(names, names + n);
   free_config_entries(&names);
   return keys;
}

class SettingsTable : public ::testing::Test {
protected:
   // The library must be up before its configuration calls are used, and the path must be set
   // before loading. The path is built from dir_, which is why dir_ is declared ahead of file_.
   void SetUp() override
   {
      ensure_allegro(8);
      file_ = dir_.path() + "/allegro.cfg";
      use_settings_file(file_.c_str());
      load_settings_file();
   }
   TempDir dir_;
   std::string file_;
};

TEST_F(SettingsTable, TheSixKeysAreReadInTheirFixedOrder)
{
   const char *const order[] = {"p1name", "p2name", "p1type", "p2type", "sound", "windowed"};
   // An assertion that stops the test here, because the loop would otherwise index past the end of
   // a shorter table.
   ASSERT_GE(startup_setting_count, std::size(order));
   for (std::size_t i = 0; i < std::size(order); i++)
      EXPECT_STREQ(startup_settings[i].key, order[i]) << "row " << i;
}

TEST_F(SettingsTable, EveryRowHasItsOwnPlaceInTheWritingOrder)
{
   // Three checks together prove that the places are exactly 1 to the row count. Three rows placed
   // 1, 3, 3 leave a set of two and fail the size check; 1, 2, 4 pass it but fail on the highest
   // place.
   std::set<int> places;
   for (std::size_t i = 0; i < startup_setting_count; i++)
      places.insert(startup_settings[i].saved_as);
   EXPECT_EQ(places.size(), startup_setting_count);
   EXPECT_EQ(*places.begin(), 1);
   EXPECT_EQ(*places.rbegin(), static_cast<int>(startup_setting_count));
}

// A new file gets its keys in the order they are first written.
TEST_F(SettingsTable, QuitWritesTheDisplayAndTheSoundFirst)
{
   read_startup_settings();
   windowed_setting = 1;
   ASSERT_TRUE(save_settings());
   load_settings_file();   // what the next start reads
   const std::vector<std::string> keys = keys_of_section("startup");
   const std::vector<std::string> first(keys.begin(), keys.begin() + std::min<std::size_t>(6, keys.size()));
   EXPECT_EQ(first, (std::vector<std::string>{"windowed", "sound", "p1name", "p2name", "p1type", "p2type"}));
}

TEST_F(SettingsTable, EveryRowReadsBackWhatItWrote)
{
   read_startup_settings();
   std::strcpy(player[0].name, "Ann");
   std::strcpy(player[1].name, "Bob");
   player[0].type = PLAYER_CPU;
   player[1].type = PLAYER_HUMAN;
   sound_status = 0;
   windowed_setting = 0;
   scale_setting = 3;

   std::vector<std::string> written;
   for (std::size_t i = 0; i < startup_setting_count; i++)
      written.push_back(value_of(startup_settings[i]));
   ASSERT_TRUE(save_settings());
   load_settings_file();
   for (std::size_t i = 0; i < startup_setting_count; i++)
      scramble(startup_settings[i]);
   read_startup_settings();
   for (std::size_t i = 0; i < startup_setting_count; i++)
      EXPECT_EQ(value_of(startup_settings[i]), written[i]) << startup_settings[i].key;
}

// What a stored "cpu_pace" becomes: 1 to 100 as it is, anything else the
// normal pace. The library reads text that is no number as 0.
TEST_F(SettingsTable, AStoredPaceIsKeptFrom1To100AndIsTheNormalPaceOtherwise)
{
   // The rows below 1 show that a bad pace is replaced and not moved to the nearest end: -5 gives
   // 100, where clamping would give 1.
   struct Case {
      const char *name;
      const char *file;
      int used;
   } cases[] = {
      {"absent", "[startup]\np1name = Ann\n", 100},
      {"100", "[startup]\ncpu_pace = 100\n", 100},
      {"50", "[startup]\ncpu_pace = 50\n", 50},
      {"1", "[startup]\ncpu_pace = 1\n", 1},
      {"0", "[startup]\ncpu_pace = 0\n", 100},
      {"-5", "[startup]\ncpu_pace = -5\n", 100},
      {"101", "[startup]\ncpu_pace = 101\n", 100},
      {"1000", "[startup]\ncpu_pace = 1000\n", 100},
      {"abc", "[startup]\ncpu_pace = abc\n", 100},
      {"empty", "[startup]\ncpu_pace =\n", 100},
      {"twice: the first counts", "[startup]\ncpu_pace = 7\ncpu_pace = 70\n", 7},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      set_config_data(c.file, static_cast<int>(std::strlen(c.file)));
      // A value no row expects, so the "absent" row passes only if the read assigns the default
      // itself and does not leave the variable alone.
      cpu_pace = 12345;
      read_startup_settings();
      EXPECT_EQ(cpu_pace, c.used);
   }
}

TEST_F(SettingsTable, QuitWritesThePaceInUse)
{
   const char file[] = "[startup]\ncpu_pace = 1000\n";
   set_config_data(file, static_cast<int>(std::strlen(file)));
   read_startup_settings();
   save_settings();
   // The fallback of -1 is no valid pace, so a key that was not written fails the check. The
   // stored 1000 was read as 100, and that is what the save puts back.
   EXPECT_EQ(get_config_int("startup", "cpu_pace", -1), 100);
   cpu_pace = 3;
   save_settings();
   EXPECT_EQ(get_config_int("startup", "cpu_pace", -1), 3);
   const std::vector<std::string> keys = keys_of_section("startup");
   EXPECT_EQ(std::count(keys.begin(), keys.end(), "cpu_pace"), 1) << "written once";
}

// The enlarging factor is read and written after every other setting.
TEST_F(SettingsTable, TheScaleIsReadAndWrittenLast)
{
   const SETTING &last = startup_settings[startup_setting_count - 1];
   EXPECT_STREQ(last.key, "scale");
   EXPECT_EQ(last.saved_as, static_cast<int>(startup_setting_count));
   read_startup_settings();
   scale_setting = 5;
   save_settings();
   const std::vector<std::string> keys = keys_of_section("startup");
   // One key per row and nothing else in the section; stopping here also keeps back() from being
   // called on an empty list.
   ASSERT_EQ(keys.size(), startup_setting_count);
   EXPECT_EQ(keys.back(), "scale");
   EXPECT_EQ(get_config_int("startup", "scale", -1), 5);
}

// Every number setting that is brought into range keeps the ends of its
// range and what lies between them.
TEST_F(SettingsTable, ARangeKeepsItsEndsAndWhatLiesBetween)
{
   const struct {
      const char *key;
      int *variable;
      std::vector<int> kept;
   } cases[] = {
      {"p1type", &player[0].type, {PLAYER_HUMAN, PLAYER_CPU, PLAYER_SHARP, PLAYER_CUNNING}},
      {"p2type", &player[1].type, {PLAYER_HUMAN, PLAYER_CPU, PLAYER_SHARP, PLAYER_CUNNING}},
      {"sound", &sound_status, {0, 1}},
      {"cpu_pace", &cpu_pace, {1, 2, 50, 99, 100}},
      {"scale", &scale_setting, {0, 1, 4, 8}},
   };
   for (const auto &c : cases) {
      for (const int stored : c.kept) {
         const std::string file = "[startup]\n" + std::string(c.key) + " = " + std::to_string(stored) + "\n";
         set_config_data(file.c_str(), static_cast<int>(file.size()));
         *c.variable = 12345;
         read_startup_settings();
         EXPECT_EQ(*c.variable, stored) << c.key;
      }
   }
}

}  // namespace
