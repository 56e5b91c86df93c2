// Tally keys must read back after the configuration file is written and
// loaded again, whatever the player's name.
#include <gtest/gtest.h>

#include <allegro.h>

#include <string>

#include "support/allegro_env.h"
#include "tarnowen/tally.h"

namespace {

std::string key_of(const char *name, const char *suffix)
{
   char key[TALLY_KEY_SIZE];
   tally_key(key, sizeof key, name, suffix);
   return key;
}

TEST(TallyKey, PlainNamesKeepTheirKeysExactly)
{
   ensure_allegro();
   EXPECT_EQ(key_of("CPU", "points"), "CPUpoints");
   EXPECT_EQ(key_of("Player1", "loses"), "Player1loses");
   EXPECT_EQ(key_of("Zo\xC3\xAB", "points"), "Zo\xC3\xABpoints");
   EXPECT_EQ(key_of("a#b[c", "loses"), "a#b[closes");  // only a leading # or [ is special
   EXPECT_EQ(key_of("", "points"), "points");
}

TEST(TallyKey, UnreadableCharactersAreEscaped)
{
   ensure_allegro();
   EXPECT_EQ(key_of("John Smith", "points"), "John%20Smithpoints");
   EXPECT_EQ(key_of("a=b", "loses"), "a%3Dbloses");
   EXPECT_EQ(key_of("#1", "points"), "%231points");
   EXPECT_EQ(key_of("[x]", "points"), "%5Bx]points");
   EXPECT_EQ(key_of("tab\there", "loses"), "tab%09hereloses");
}

TEST(TallyKey, LongestNameFitsItsKey)
{
   ensure_allegro();
   std::string name(39, ' ');
   EXPECT_EQ(key_of(name.c_str(), "points").size(), 39u * 3 + 6);
   std::string letters(39, 'x');
   EXPECT_EQ(key_of(letters.c_str(), "points").size(), 45u);
   EXPECT_EQ(key_of(letters.c_str(), "loses").size(), 44u);
}

// Every name is written to a configuration file, the file is loaded again
// and each tally must come back; before escaping, these names lost their
// tallies or damaged the file.
TEST(Tally, SurvivesAReloadOfTheConfigurationFile)
{
   ensure_allegro();
   TempDir dir;
   std::string file = dir.path() + "/allegro.cfg";
   const char *names[] = {"John Smith", "a=b", "[x]", "#hash", " lead", "trail ", "CPU", "Zo\xC3\xAB"};

   set_config_file(file.c_str());
   int wins = 1;
   for (const char *name : names) {
      for (int i = 0; i < wins; i++)
         add_to_tally(name, "points");
      add_to_tally(name, "loses");
      wins++;
   }
   set_config_file(file.c_str());  // flushes and re-reads the file

   wins = 1;
   for (const char *name : names) {
      EXPECT_EQ(read_tally(name, "points"), wins) << "'" << name << "'";
      EXPECT_EQ(read_tally(name, "loses"), 1) << "'" << name << "'";
      wins++;
   }
   EXPECT_EQ(get_config_int("scores", "CPUpoints", 0), 7);
}

}  // namespace
