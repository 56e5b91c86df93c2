// The settings file's text: a save changes the line the library reads a key
// from, puts a new key where the library finds it, and keeps every other
// line byte for byte. Each case is also read back by the library itself.
#include <gtest/gtest.h>

#include <allegro.h>

#include <map>
#include <string>
#include <utility>

#include "support/allegro_env.h"
#include "tarnowen/settings/config_text.h"

namespace {

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

// Every section's keys and values, as the library reads the bytes.
Entries as_library_reads(const std::string &bytes)
{
   push_config_state();
   set_config_data(bytes.data(), static_cast<int>(bytes.size()));
   Entries entries;
   const char **sections = nullptr;
   const int ns = list_config_sections(&sections);
   std::vector<std::string> names = {""};
   for (int i = 0; i < ns; i++)
      names.emplace_back(std::string(sections[i]).substr(1, std::string(sections[i]).size() - 2));
   free_config_entries(&sections);
   for (const std::string &section : names) {
      const char **keys = nullptr;
      const int nk = list_config_entries(section.c_str(), &keys);
      for (int i = 0; i < nk; i++) {
         const char *value = get_config_string(section.c_str(), keys[i], "");
         entries.emplace(std::make_pair(section, std::string(keys[i])), value);
      }
      free_config_entries(&keys);
   }
   pop_config_state();
   return entries;
}

struct SetCase {
   const char *name;
   std::string before;
   const char *section;
   const char *key;
   const char *value;
   std::string after;
};

const SetCase SET_CASES[] = {
   {"a stored key is rewritten in place; comments and blank lines stay",
    "# my settings\n[startup]\nsound = 1   # loud\n\n[scores]\nA = 1\n", "startup", "sound", "0",
    "# my settings\n[startup]\nsound = 0\n\n[scores]\nA = 1\n"},
   {"a new key follows the section's last key, even with no blank line before the next header",
    "[scores]\nA = 1\n[startup]\nx = 1\n", "scores", "B", "1",
    "[scores]\nA = 1\nB = 1\n[startup]\nx = 1\n"},
   {"a new key in a section without keys follows its header",
    "[scores]\n\n# nobody yet\n[other]\nk = v\n", "scores", "B", "1",
    "[scores]\nB = 1\n\n# nobody yet\n[other]\nk = v\n"},
   {"a missing section is added at the end, after a last line without a break",
    "a = 1", "scores", "B", "2", "a = 1\n\n[scores]\nB = 2\n"},
   {"an empty file", "", "scores", "B", "2", "[scores]\nB = 2\n"},
   {"of a repeated key the first counts, and the later one stays",
    "[s]\nk = 1\nk = 2\n", "s", "k", "3", "[s]\nk = 3\nk = 2\n"},
   {"a section that appears twice is one section",
    "[s]\na = 1\n[t]\nk = 9\n[s]\nk = 1\n", "s", "k", "5", "[s]\na = 1\n[t]\nk = 9\n[s]\nk = 5\n"},
   {"sections and keys are found whatever their case",
    "[Scores]\nann = 1\n", "scores", "Ann", "2", "[Scores]\nAnn = 2\n"},
   {"a header indented and followed by a comment",
    "  [startup]  # mine\np1name = Eve\n", "startup", "p1name", "Bob", "  [startup]  # mine\np1name = Bob\n"},
   {"a bracketed name with a space is no header",
    "[sec two]\nk = 1\n", "sec", "k", "2", "[sec two]\nk = 1\n\n[sec]\nk = 2\n"},
   {"line breaks of any kind are kept",
    "[s]\r\nk = 1\r\nj = 2\r\n", "s", "k", "3", "[s]\r\nk = 3\r\nj = 2\r\n"},
   {"a key of the same name in another section is left alone",
    "[t]\nk = 1\n[s]\nj = 2\n", "s", "k", "3", "[t]\nk = 1\n[s]\nj = 2\nk = 3\n"},
   // The library takes a character cut short before a line break with the
   // break's bytes: "[t]" is part of the name's line, so k is in [s].
   {"a character cut short before a line break takes the break with it",
    "[s]\nname = \xE2\x82\n[t]\nk = 1\n", "s", "k", "2", "[s]\nname = \xE2\x82\n[t]\nk = 2\n"},
   {"a character cut short at the end of the file is ended before a key follows it",
    "[s]\nname = Ren\xE9\n", "s", "k", "1", "[s]\nname = Ren\xE9\n\n\nk = 1\n"},
   {"a missing section follows a character cut short at the end of the file",
    "name = \xF0", "s", "k", "1", "name = \xF0\n\n\n\n\n[s]\nk = 1\n"},
   {"the text of a line ends at a NUL byte",
    std::string("[s]\nk\0 = 1\nj = 2\n", 17), "s", "k", "3", "[s]\nk = 3\nj = 2\n"},
   {"keys before any header belong to no section",
    "k = 1\n[s]\nj = 2\n", "s", "k", "3", "k = 1\n[s]\nj = 2\nk = 3\n"},
};

TEST(ConfigText, SetWritesWhereTheLibraryReadsAndKeepsEveryOtherLine)
{
   ensure_allegro();
   for (const SetCase &c : SET_CASES) {
      SCOPED_TRACE(c.name);
      ConfigText text(c.before);
      text.set(c.section, c.key, c.value);
      EXPECT_EQ(text.bytes(), c.after);

      // The library finds the new value, and every other key as before.
      Entries before = as_library_reads(c.before);
      Entries after = as_library_reads(text.bytes());
      for (auto i = before.begin(); i != before.end();)
         i = ustricmp(i->first.first.c_str(), c.section) == 0
                && ustricmp(i->first.second.c_str(), c.key) == 0 ? before.erase(i) : std::next(i);
      push_config_state();
      set_config_data(text.bytes().data(), static_cast<int>(text.bytes().size()));
      EXPECT_STREQ(get_config_string(c.section, c.key, "(absent)"), c.value);
      pop_config_state();
      for (const auto &e : before)
         EXPECT_EQ(after[e.first], e.second) << "[" << e.first.first << "] " << e.first.second;
   }
}

TEST(ConfigText, RemoveTakesEveryLineOfTheKeyInTheSectionOnly)
{
   ensure_allegro();
   ConfigText text("[scores]\nX = 1\nY = 2\n[o]\nX = 5\n[scores]\nx = 3\n");
   text.remove("scores", "X");
   EXPECT_EQ(text.bytes(), "[scores]\nY = 2\n[o]\nX = 5\n[scores]\n");
}

TEST(ConfigText, TwoThousandTalliesStayByteForByte)
{
   ensure_allegro();
   std::string file = "# tallies\n[startup]\nsound = 1\n\n[scores]\n";
   for (int i = 0; i < 2000; i++)
      file += "Player" + std::to_string(i) + "points = " + std::to_string(i) + "\n";
   ConfigText text(file);
   text.set("scores", "Player1999points", "2000");
   text.set("scores", "Player1999points", "1999");
   EXPECT_EQ(text.bytes(), file);
}

}  // namespace
