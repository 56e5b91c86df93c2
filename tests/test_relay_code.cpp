// The room code: what a fresh one looks like, how much it varies, and how a
// typed one is read back.
#include "tarnowen/net/room_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

TEST(RoomCode, FreshCodesUseOnlyTheCodeSymbols)
{
   for (int i = 0; i < 200; i++) {
      std::string code = make_room_code();
      ASSERT_EQ(code.size(), static_cast<size_t>(ROOM_CODE_LENGTH));
      // The symbols act as a set here: npos means that no character of the code lies outside it.
      EXPECT_EQ(code.find_first_not_of(ROOM_CODE_SYMBOLS), std::string::npos) << code;
   }
}

TEST(RoomCode, SymbolsHaveNoLookAlikes)
{
   for (char c : std::string("0O1IL"))
      EXPECT_EQ(std::string(ROOM_CODE_SYMBOLS).find(c), std::string::npos) << c;
}

TEST(RoomCode, CarriesAtLeastSixtyBits)
{
   // A code drawn evenly carries its length times log2 of the symbol count in bits. With 16
   // characters, 14 symbols would just do (16 x 3.81 is about 60.9) and 13 would not (about 59.2),
   // so shortening the code or dropping symbols must keep this product at 60 or more.
   EXPECT_GE(ROOM_CODE_LENGTH * std::log2(static_cast<double>(ROOM_CODE_SYMBOL_COUNT)), 60.0);
}

// Every symbol turns up at every place and no two codes of a few thousand
// agree, which a clock seed or a short generator would not give.
TEST(RoomCode, FreshCodesSpreadOverEverySymbolAndNeverRepeat)
{
   std::set<std::string> seen;
   // One set for each position, so a symbol that is missing at a single place shows up even if it
   // is common elsewhere.
   std::set<char> at_place[ROOM_CODE_LENGTH];
   // With as many as 36 symbols each would be expected about 111 times at a place in 4000 codes,
   // so a missing one points to a skewed generator and not to bad luck.
   for (int i = 0; i < 4000; i++) {
      std::string code = make_room_code();
      EXPECT_TRUE(seen.insert(code).second) << "repeated " << code;
      for (int p = 0; p < ROOM_CODE_LENGTH; p++) at_place[p].insert(code[p]);
   }
   for (int p = 0; p < ROOM_CODE_LENGTH; p++)
      EXPECT_EQ(at_place[p].size(), static_cast<size_t>(ROOM_CODE_SYMBOL_COUNT)) << "place " << p;
}

TEST(RoomCode, ShownInFourGroups)
{
   EXPECT_EQ(show_room_code("ABCDEFGHJKMNPQRS"), "ABCD-EFGH-JKMN-PQRS");
}

TEST(RoomCode, ReadsWhatAPlayerTypes)
{
   struct Case {
      const char *name, *typed, *canonical, *why;
   };
   // Spaces and dashes are dropped wherever they stand, and letters are raised to upper case
   // before they are named, so a typed l is reported as L. A wrong character is reported ahead of
   // a wrong length: the row above ASCII has 15 good symbols and two more bytes, 17 in all, yet
   // the reason speaks of letters and digits.
   const Case cases[] = {
      {"as shown", "ABCD-EFGH-JKMN-PQRS", "ABCDEFGHJKMNPQRS", ""},
      {"lower case", "abcd-efgh-jkmn-pqrs", "ABCDEFGHJKMNPQRS", ""},
      {"mixed case, spaces", " aBcD eFgH  JkMn pQrS ", "ABCDEFGHJKMNPQRS", ""},
      {"no separators", "23456789abcdefgh", "23456789ABCDEFGH", ""},
      {"dashes anywhere", "--AB-CDEF-GHJKMNPQ-RS-", "ABCDEFGHJKMNPQRS", ""},
      {"one short", "ABCD-EFGH-JKMN-PQR", "", "a room code has 16 letters and digits"},
      {"one long", "ABCD-EFGH-JKMN-PQRST", "", "a room code has 16 letters and digits"},
      {"empty", "", "", "a room code has 16 letters and digits"},
      {"letter O", "ABCD-EFGH-JKMN-PQRO", "", "a room code has no letter O"},
      {"lower-case l", "ABCD-EFGH-JKMN-PQRl", "", "a room code has no letter L"},
      {"letter I", "IBCD-EFGH-JKMN-PQRS", "", "a room code has no letter I"},
      {"digit 0", "0BCD-EFGH-JKMN-PQRS", "", "a room code has no digit 0"},
      {"digit 1", "ABCD-EFGH-JKMN-PQR1", "", "a room code has no digit 1"},
      {"punctuation", "ABCD.EFGH.JKMN.PQRS", "", "a room code has only letters and digits"},
      {"a byte above ASCII", "ABCD-EFGH-JKMN-PQR\xc3\xa9", "", "a room code has only letters and digits"},
   };
   for (const Case &c : cases) {
      std::string why = "stale";
      // A refused code comes back as an empty string, so why alone tells the player what was
      // wrong.
      EXPECT_EQ(read_room_code(c.typed, why), c.canonical) << c.name;
      EXPECT_EQ(why, c.why) << c.name;
   }
}

// What one player reads off the screen must lead to the same room on the other side, so the dashes
// added for showing have to vanish again on reading.
TEST(RoomCode, AFreshCodeReadsBackAsItselfWhenShown)
{
   for (int i = 0; i < 50; i++) {
      std::string code = make_room_code();
      std::string why;
      EXPECT_EQ(read_room_code(show_room_code(code), why), code);
   }
}
