// Start-up without a display: the settings with their defaults and ranges,
// names cut to their field, and every resource failure reported by name.
#include <gtest/gtest.h>

#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/allegro_env.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/rules/state.h"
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

// A seat is the computer only when its type is exactly 1; any non-zero
// sound setting is on.
TEST(StartupSettings, OutOfRangeValuesAreBroughtIntoRange)
{
   struct Case { const char *stored; int type; int sound; } cases[] = {
      {"7", PLAYER_HUMAN, 1},
      {"-1", PLAYER_HUMAN, 1},
      {"abc", PLAYER_HUMAN, 0},
      {"1", PLAYER_CPU, 1},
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

}  // namespace
