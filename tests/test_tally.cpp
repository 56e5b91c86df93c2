// Tally keys must read back after the configuration file is saved and
// loaded again, whatever the player's name, and no two names may share one.
#include <gtest/gtest.h>

#include <allegro.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/allegro_env.h"
#include "tarnowen/settings/config_store.h"
#include "tarnowen/settings/tally.h"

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
   EXPECT_EQ(key_of("a[b]", "loses"), "a[b]loses");  // only a leading [ is special
   EXPECT_EQ(key_of("", "points"), "points");
}

TEST(TallyKey, UnreadableCharactersAndThePercentSignAreEscaped)
{
   ensure_allegro();
   struct Case { const char *name; const char *key; } cases[] = {
      {"John Smith", "John%20Smithpoints"},
      {"a=b", "a%3Dbpoints"},
      {"#1", "%231points"},
      {"a#b", "a%23bpoints"},         // the library ends a key at "#"
      {"[x]", "%5Bx]points"},
      {"tab\there", "tab%09herepoints"},
      {"50%", "50%25points"},
      {"Ann%20Lee", "Ann%2520Leepoints"},
   };
   for (const Case &c : cases)
      EXPECT_EQ(key_of(c.name, "points"), c.key) << "'" << c.name << "'";
}

TEST(TallyKey, NamesThatDifferOnlyByAnEscapeGetDifferentKeys)
{
   ensure_allegro();
   EXPECT_NE(key_of("Ann Lee", "points"), key_of("Ann%20Lee", "points"));
   EXPECT_NE(key_of("a#b", "loses"), key_of("a%23b", "loses"));
}

TEST(TallyKey, LongestNameFitsItsKey)
{
   ensure_allegro();
   std::string name(39, ' ');
   EXPECT_EQ(key_of(name.c_str(), "points").size(), 39u * 3 + 6);
   std::string percents(39, '%');
   EXPECT_EQ(key_of(percents.c_str(), "points").size(), 39u * 3 + 6);
   std::string letters(39, 'x');
   EXPECT_EQ(key_of(letters.c_str(), "points").size(), 45u);
   EXPECT_EQ(key_of(letters.c_str(), "loses").size(), 44u);
}

// The key of the format before "%" and "#" were escaped, when a tally may
// still stand under it.
TEST(TallyKey, OldKeyOnlyWhereItDiffersAndIsNoOtherNamesKey)
{
   ensure_allegro();
   struct Case { const char *name; const char *old_key; } cases[] = {
      {"CPU", ""},                           // the same key in both formats
      {"John Smith", ""},
      {"50%off", "50%offpoints"},
      {"100%", "100%points"},
      {"Ann%20Lee", ""},                     // "Ann Lee"'s key now: it stays hers
      {"a%41", "a%41points"},                // no name's key now ("aA" has "aApoints")
   };
   for (const Case &c : cases)
      EXPECT_EQ(old_tally_key(c.name, "points"), c.old_key) << "'" << c.name << "'";
}

class TallyFile : public ::testing::Test {
protected:
   void SetUp() override
   {
      ensure_allegro();
      file_ = dir_.path() + "/allegro.cfg";
      use_settings_file(file_.c_str());
   }
   void write(const std::string &text)
   {
      std::ofstream(file_, std::ios::binary) << text;
      load_settings_file();
   }
   std::string text() const
   {
      std::ifstream in(file_, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      return s.str();
   }
   void save(const ConfigChanges &changes)
   {
      SaveFailure why;
      ASSERT_EQ(save_config_changes(changes, &why), 0) << why.step << ": " << why.error;
   }
   TempDir dir_;
   std::string file_;
};

// Every name's tallies are saved to the file, the file is loaded again and
// each tally must come back; before escaping, these names lost their
// tallies, damaged the file or took another name's.
TEST_F(TallyFile, EveryNameSurvivesAReloadOnItsOwn)
{
   const char *names[] = {"John Smith", "a=b", "[x]", "#hash", "mid#hash", " lead", "trail ",
                          "CPU", "Zo\xC3\xAB", "Ann Lee", "Ann%20Lee", "50%"};
   write("");
   int wins = 1;
   for (const char *name : names) {
      for (int i = 0; i < wins; i++)
         save({tally_change(name, "points", 1)});
      save({tally_change(name, "loses", 1)});
      wins++;
   }
   load_settings_file();

   wins = 1;
   for (const char *name : names) {
      EXPECT_EQ(read_tally(name, "points"), wins) << "'" << name << "'";
      EXPECT_EQ(read_tally(name, "loses"), 1) << "'" << name << "'";
      wins++;
   }
   EXPECT_EQ(get_config_int("scores", "CPUpoints", 0), 8);
}

TEST_F(TallyFile, ATallyUnderTheOldKeyIsReadAndMovedAtTheNextSave)
{
   write("[scores]\n50%offpoints = 4\n50%offloses = 2\nAnn%20Leepoints = 7\n");
   EXPECT_EQ(read_tally("50%off", "points"), 4);
   EXPECT_EQ(read_tally("50%off", "loses"), 2);
   EXPECT_EQ(read_tally("Ann%20Lee", "points"), 0);   // that key is "Ann Lee"'s
   EXPECT_EQ(read_tally("Ann Lee", "points"), 7);

   save({tally_change("50%off", "points", 1), tally_change("50%off", "loses", 0),
         tally_change("Ann%20Lee", "points", 1)});
   EXPECT_EQ(text(), "[scores]\nAnn%20Leepoints = 7\n50%25offpoints = 5\n50%25offloses = 2\n"
                     "Ann%2520Leepoints = 1\n");
   load_settings_file();
   EXPECT_EQ(read_tally("50%off", "points"), 5);
   EXPECT_EQ(read_tally("50%off", "loses"), 2);
   EXPECT_EQ(read_tally("Ann Lee", "points"), 7);
}

TEST_F(TallyFile, MovingNothingWritesNothing)
{
   const std::string before = "[scores]\nCPUpoints = 3\n";
   write(before);
   save({tally_change("CPU", "points", 0), tally_change("50%off", "loses", 0)});
   EXPECT_EQ(text(), before);
}

}  // namespace
