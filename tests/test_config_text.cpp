// The settings file's text: a save changes the line the library reads a key
// from, puts a new key where the library finds it, and keeps every other
// line byte for byte. Each case is also read back by the library itself.
#include <gtest/gtest.h>

#include <allegro.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/allegro_env.h"
#include "tarnowen/settings/config_text.h"

namespace {

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

// Every section's keys and values, as the library reads the bytes.
Entries as_library_reads(const std::string &bytes)
{
   // The library holds one current configuration, so the bytes are loaded into a pushed state and
   // the pop at the end brings back whatever was current before.
   push_config_state();
   // The length is passed explicitly because some cases hold NUL bytes; a length found by
   // searching for the terminator would cut the file short there.
   set_config_data(bytes.data(), static_cast<int>(bytes.size()));
   Entries entries;
   const char **sections = nullptr;
   const int ns = list_config_sections(&sections);
   // The list of sections starts with the empty name, under which the library keeps keys that
   // stand before any header. The names it lists carry their brackets, so the loop drops the first
   // and last character: "[s]" has size 3, and substr(1, 1) leaves "s".
   std::vector<std::string> names = {""};
   for (int i = 0; i < ns; i++)
      names.emplace_back(std::string(sections[i]).substr(1, std::string(sections[i]).size() - 2));
   // The names have been copied into strings by now, so the library's list can go before they are
   // used.
   free_config_entries(&sections);
   for (const std::string &section : names) {
      const char **keys = nullptr;
      const int nk = list_config_entries(section.c_str(), &keys);
      for (int i = 0; i < nk; i++) {
         const char *value = get_config_string(section.c_str(), keys[i], "");
         // The value is copied into the map while the pushed state still exists. emplace leaves an
         // entry that is already there, so a section or key listed twice does no harm. The map
         // compares names exactly, so names differing only in case get separate entries.
         entries.emplace(std::make_pair(section, std::string(keys[i])), value);
      }
      free_config_entries(&keys);
   }
   pop_config_state();
   return entries;
}

// One call of set: the file before it, the section, key and value passed, and the exact bytes
// expected afterwards. The two files are std::string rather than char pointers so that a case can
// contain a NUL byte, given with its length.
struct SetCase {
   const char *name;
   std::string before;
   const char *section;
   const char *key;
   const char *value;
   std::string after;
};

// The padding in the cut short cases follows from UTF-8 lengths. \xE9 starts a character of three
// bytes, so it takes two line breaks with it and the third one ends the line: the file's own break
// plus two more before "k = 1". \xF0 starts one of four bytes and takes three breaks; the fourth
// ends the line and the fifth is the blank line before "[s]".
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

// Two checks are needed because each misses something. Comparing bytes catches a changed comment,
// space or line break that the library would read over; reading back through the library catches a
// value written to a line from which it does not take the key.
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
      // The key just set is taken out of the old entries, since its value is meant to differ. The
      // comparison ignores case as the library does, so setting "Ann" also drops a stored "ann".
      // erase returns the next iterator, so the loop advances only when nothing was erased.
      for (auto i = before.begin(); i != before.end();)
         i = ustricmp(i->first.first.c_str(), c.section) == 0
                && ustricmp(i->first.second.c_str(), c.key) == 0 ? before.erase(i) : std::next(i);
      push_config_state();
      set_config_data(text.bytes().data(), static_cast<int>(text.bytes().size()));
      // The string returned belongs to the loaded configuration, so it is compared before the pop.
      EXPECT_STREQ(get_config_string(c.section, c.key, "(absent)"), c.value);
      pop_config_state();
      // Looking up a key that is no longer there gives an empty string, so a lost key shows up as
      // a mismatch against its old value.
      for (const auto &e : before)
         EXPECT_EQ(after[e.first], e.second) << "[" << e.first.first << "] " << e.first.second;
   }
}

// The value the library reads for the key, or "(absent)".
std::string library_value(const std::string &bytes, const char *section, const char *key)
{
   push_config_state();
   set_config_data(bytes.data(), static_cast<int>(bytes.size()));
   // Copied into a string because the pointer from the library must not be used after the pop.
   const std::string value = get_config_string(section, key, "(absent)");
   pop_config_state();
   return value;
}

// Uses the same "(absent)" marker as library_value, so the two answers can be compared directly
// and a missing key stays distinct from an empty value.
std::string text_value(const ConfigText &text, const char *section, const char *key)
{
   return text.value(section, key).value_or("(absent)");
}

// The lines answer a key's value exactly as the library reads it.
TEST(ConfigText, AValueIsWhatTheLibraryReads)
{
   ensure_allegro();
   // The value column is written by hand. In "k =\t= v\t" the whole run of signs, spaces and tabs
   // after the name is skipped and the end trimmed, leaving "v", while "k=v=w" keeps its second
   // sign. In "k=" followed by "k = 5" the first line still decides, so the key is absent and 5 is
   // not found.
   const struct {
      const char *name;
      std::string file;
      const char *section;
      const char *key;
      const char *value;
   } cases[] = {
      {"spaces around the sign", "[s]\nk = v  \n", "s", "k", "v"},
      {"no sign", "[s]\nk v\n", "s", "k", "v"},
      {"no space", "[s]\nk=v\n", "s", "k", "v"},
      {"signs and tabs before the value", "[s]\nk =\t= v\t\n", "s", "k", "v"},
      {"a sign in the value", "[s]\nk=v=w\n", "s", "k", "v=w"},
      {"a comment sign in the value stays", "[s]\nk = a # b\n", "s", "k", "a # b"},
      {"a comment sign right after the name", "[s]\nk#=x\n", "s", "k", "#=x"},
      {"inner spaces stay", "[s]\nk=  v w  \n", "s", "k", "v w"},
      {"an empty value is absent", "[s]\nk=\nk = 5\n", "s", "k", "(absent)"},
      {"a name alone is absent", "[s]\nk\n", "s", "k", "(absent)"},
      {"a commented line", "[s]\n#k = v\n", "s", "k", "(absent)"},
      {"the first of two lines", "[s]\nk = 1\nk = 2\n", "s", "k", "1"},
      {"a section met twice", "[s]\n[t]\nk = 9\n[s]\nk = 2\n", "s", "k", "2"},
      {"any case", "[S]\nK = 2\n", "s", "k", "2"},
      {"before any header", "k = 0\n[s]\nk = 2\n", "", "k", "0"},
      {"a break of two bytes", "[s]\r\nk = 2\r\n", "s", "k", "2"},
      {"a non-breaking space after the value stays", "[s]\nk = 2\xC2\xA0\n", "s", "k", "2\xC2\xA0"},
      {"a non-breaking space before the name", "[s]\n\xC2\xA0k = 2\n", "s", "k", "(absent)"},
      {"a character cut short takes the break", "[s]\nk = \xE2\x82\nj = 1\n", "s", "k", ""},
      {"text after a NUL byte", std::string("[s]\nk = a\0b\n", 13), "s", "k", "a"},
      {"a header with a comment", "  [s]  # mine\nk = v\n", "s", "k", "v"},
   };
   for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      const std::string library = library_value(c.file, c.section, c.key);
      // "" stands for whatever the library makes of a character cut short.
      if (*c.value) {
         // Checks the table against the library first, so that a wrong row can be told from a
         // wrong answer by ConfigText.
         EXPECT_EQ(library, c.value) << "the case itself";
      }
      EXPECT_EQ(text_value(ConfigText(c.file), c.section, c.key), library);
   }
}

// Files put together at random from pieces that trouble a reader (breaks of
// every kind, characters cut short, NULs, repeated and misspelt headers,
// signs and spaces): every key of them read both ways, and a key set in
// each.
TEST(ConfigText, RandomFilesReadAsTheLibraryReadsThem)
{
   ensure_allegro();
   // The NUL piece is built with a count, because a plain "\0" literal would convert to an empty
   // string.
   const std::vector<std::string> pieces = {
      "[s]", "[t]", "[S]", " [s] ", "[s", "[ s ]", "[s]]", "k", "K", "j", "k2", " k", "=", " = ", "==",
      " ", "\t", "v", "1", "0x1F", "#", "# c", "\n", "\r", "\r\n", "\n\r", "\xE2\x82", "\xC3\xAB",
      "\xF0", std::string(1, '\0'), "\xC2\xA0", "[", "]",
   };
   // "s" and "S" name the same section to the library, and "k" and "K" the same key; asking for
   // both checks that case is ignored on lookup as well as in the file.
   const char *const sections[] = {"", "s", "t", "S"};
   const char *const keys[] = {"k", "K", "j", "k2", "v", "1"};
   // The seed is fixed so that a failing file comes up again on the next run.
   std::mt19937 random(20270102);
   // Both bounds are inclusive, hence size() - 1. The length counts pieces, not bytes.
   std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), length(1, 40);
   for (int file_no = 0; file_no < 500; file_no++) {
      std::string file;
      for (std::size_t n = length(random); n > 0; n--)
         file += pieces[piece(random)];
      const ConfigText text(file);
      // Reading a file and writing it back unchanged must give the same bytes. The test stops here
      // if not, as the comparisons below build on it.
      ASSERT_EQ(text.bytes(), file);
      for (const char *section : sections)
         for (const char *key : keys) {
            EXPECT_EQ(text_value(text, section, key), library_value(file, section, key))
               << "[" << section << "] " << key << " in " << ::testing::PrintToString(file);
         }
      // A value set in any section is read back by the library from there,
      // and every other key reads as before.
      const char *section = sections[file_no % 4];
      // Section and key advance together, so the pair repeats every 12 files, the least common
      // multiple of 4 and 6. File 5, for example, sets key "1" in section "s".
      const char *key = keys[file_no % 6];
      ConfigText changed(file);
      changed.set(section, key, "set");
      EXPECT_EQ(library_value(changed.bytes(), section, key), "set")
         << "[" << section << "] " << key << " in " << ::testing::PrintToString(file);
      for (const char *other_section : sections)
         for (const char *other_key : keys) {
            // Skips every spelling of the key that was set: after setting k in s, the pairs s/k,
            // s/K, S/k and S/K are passed over and the other 20 of 24 are compared.
            if (ustricmp(other_section, section) == 0 && ustricmp(other_key, key) == 0)
               continue;
            // Both sides are read by the library, so a misreading by ConfigText cannot hide damage
            // done by its own write.
            EXPECT_EQ(library_value(changed.bytes(), other_section, other_key),
                      library_value(file, other_section, other_key))
               << "[" << other_section << "] " << other_key << " after setting [" << section << "] "
               << key << " in " << ::testing::PrintToString(file);
         }
   }
}

// A change, then another, leaves the lines as reading the result afresh
// would give: every key of the file answers the same both ways.
TEST(ConfigText, ChangedLinesReadAsTheWholeFileReadAfresh)
{
   ensure_allegro();
   // The startup section comes in two parts, one line ends in \r\n, and the last line ends in a
   // character cut short with no break after it, so the changes below have to cope with all three.
   ConfigText text("# mine\n[startup]\np1name = Ann\n[scores]\nAnnpoints = 3\r\n\n[startup]\nsound = 1\nname = Ren\xE9");
   text.set("scores", "Annpoints", "4");
   text.set("scores", "Bobloses", "1");
   text.set("startup", "windowed", "0");
   text.remove("startup", "sound");
   // The section does not exist yet, so it has to be added after the unfinished last character.
   // The trailing space is trimmed on reading, which is why "v w" is expected at the end.
   text.set("other", "k", "v w ");
   // Replaces the value that ended in the cut short character with a complete one, after other
   // lines have already been added to the text.
   text.set("startup", "name", "Zo\xC3\xAB");
   const ConfigText afresh(text.bytes());
   for (const char *section : {"startup", "scores", "other"})
      for (const char *key : {"p1name", "Annpoints", "Bobloses", "windowed", "sound", "k", "name"}) {
         EXPECT_EQ(text_value(text, section, key), text_value(afresh, section, key)) << section << " " << key;
         // The library is asked as well, since the edited and the fresh ConfigText could agree on
         // the same wrong answer.
         EXPECT_EQ(text_value(text, section, key), library_value(text.bytes(), section, key))
            << section << " " << key;
      }
   EXPECT_EQ(text_value(text, "scores", "Annpoints"), "4");
   EXPECT_EQ(text_value(text, "other", "k"), "v w");
}

TEST(ConfigText, ANumberIsReadAsTheLibraryReadsIt)
{
   ensure_allegro();
   for (const char *stored : {"5", "-3", "0x10", "010", "5abc", "abc", "99999999999", " 7"}) {
      const std::string file = std::string("[s]\nk = ") + stored + "\n";
      push_config_state();
      set_config_data(file.data(), static_cast<int>(file.size()));
      // The library's own result is the expectation, so malformed and overflowing numbers need no
      // value written out here. The default of -99 differs from each number stored.
      const int library = get_config_int("s", "k", -99);
      pop_config_state();
      EXPECT_EQ(config_int_of(ConfigText(file).value("s", "k"), -99), library) << stored;
   }
   // An empty value counts as absent, so the default comes back rather than 0.
   EXPECT_EQ(config_int_of(ConfigText("[s]\nk =\n").value("s", "k"), -99), -99);
}

TEST(ConfigText, RemoveTakesEveryLineOfTheKeyInTheSectionOnly)
{
   ensure_allegro();
   // "X = 1" and "x = 3" both go, the second through the repeated section and in spite of its
   // case. X in [o] stays, and so does the second [scores] header, though no key is left under it.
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
   // Setting the old value again must restore the original bytes. This holds because set writes a
   // line as "key = value", the same form in which the loop above built it.
   text.set("scores", "Player1999points", "1999");
   EXPECT_EQ(text.bytes(), file);
}

}  // namespace
