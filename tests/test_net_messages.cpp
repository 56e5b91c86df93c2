// The network game's lines read and written as plain strings: every good
// line reads back to itself, every bad one is refused with a reason.
#include "tarnowen/net/messages.h"
#include "tarnowen/net/transport.h"

#include <gtest/gtest.h>

#include <string>

using namespace net;

namespace {

// 64 hexadecimal digits, which read back as 32 bytes of 0xaa.
const std::string TOKEN(64, 'a');
const std::string COVERED(CELLS, '#');
// The right number of mines, but with numbers that don't count them. The line is still a good one:
// reading checks the characters, while check_reveal() compares the numbers with the mines.
const std::string LAYOUT = std::string(51, '*') + std::string(CELLS - 51, '3');

struct GoodLine {
   const char *what;
   std::string line;
   MsgKind kind;
};

TEST(NetMessages, GoodLinesReadAndWriteBackTheSame)
{
   const GoodLine lines[] = {
      {"host hello", "HELLO tarnowen 1 host - Ann", MsgKind::HELLO},
      {"guest hello with spaces in the name", "HELLO tarnowen 1 guest - Ann  Lee ", MsgKind::HELLO},
      {"guest coming back", "HELLO tarnowen 1 guest " + TOKEN + " Bob", MsgKind::HELLO},
      {"UTF-8 name", "HELLO tarnowen 1 guest - J\xc3\xb8rgen \xe2\x98\x83", MsgKind::HELLO},
      {"hello of a later version", "HELLO tarnowen 7", MsgKind::HELLO},
      {"welcome", "WELCOME " + TOKEN, MsgKind::WELCOME},
      {"game", "GAME 12 1 " + std::string(64, 'f'), MsgKind::GAME},
      {"state", "STATE 0 " + std::string(CELLS - 3, '#') + "0br", MsgKind::STATE},
      {"move in the corner", "MOVE 15 0", MsgKind::MOVE},
      {"moved, one cell", "MOVED 3 10 3a2", MsgKind::MOVED},
      {"moved, a flag", "MOVED 0 0 00r", MsgKind::MOVED},
      {"moved, a flood", "MOVED 1 1 110001012", MsgKind::MOVED},
      {"reveal", "REVEAL " + std::string(64, '0') + " " + LAYOUT, MsgKind::REVEAL},
      {"again", "AGAIN", MsgKind::AGAIN},
      {"ping", "PING", MsgKind::PING},
      {"bye", "BYE left", MsgKind::BYE},
      {"bye of a later version", "BYE tired", MsgKind::BYE},
   };
   for (const GoodLine &good : lines) {
      SCOPED_TRACE(good.what);
      Message msg;
      std::string why;
      ASSERT_TRUE(parse_message(good.line, msg, why)) << why;
      EXPECT_EQ(msg.kind, good.kind);
      // An unknown reason is read as ByeReason::OTHER and its word isn't kept, so this line can't
      // be written back as it came.
      if (good.line != "BYE tired") {
         EXPECT_EQ(format_message(msg), good.line);
      }
   }
}

TEST(NetMessages, FieldsAreReadAsTheyStand)
{
   Message msg;
   std::string why;
   ASSERT_TRUE(parse_message("HELLO tarnowen 1 guest " + TOKEN + " Ann Lee", msg, why));
   EXPECT_EQ(msg.role, Role::GUEST);
   EXPECT_EQ(msg.name, "Ann Lee");
   EXPECT_EQ(msg.token, std::string(32, '\xaa'));

   // After a version other than 1 the rest of the line isn't examined: even a control character
   // passes and the name stays empty. This lets a later version's hello be recognised whatever
   // follows the number.
   ASSERT_TRUE(parse_message("HELLO tarnowen 2 anything at all \x01", msg, why));
   EXPECT_EQ(msg.version, 2);
   EXPECT_TRUE(msg.name.empty());

   // Three characters a cell, row and column in hexadecimal and then what is shown: 110, 001 and
   // 012. The first is the pressed cell 1,1 showing 0, the second is cell 0,0 showing 1.
   ASSERT_TRUE(parse_message("MOVED 1 1 110001012", msg, why));
   ASSERT_EQ(msg.cells.size(), 3u);
   EXPECT_EQ(msg.cells[1].row, 0);
   EXPECT_EQ(msg.cells[1].column, 0);
   EXPECT_EQ(msg.cells[1].shown, '1');

   ASSERT_TRUE(parse_message("BYE tired", msg, why));
   EXPECT_EQ(msg.reason, ByeReason::OTHER);
}

struct BadLine {
   const char *what;
   std::string line;
   const char *reason;  // a piece of the reason given
};

TEST(NetMessages, BadLinesAreRefusedWithAReason)
{
   // Most lines are one step away from a good one, so each meets the rule its reason names. The
   // binary line gives its length, 7, because it starts with a zero byte that would otherwise end
   // the string. 1101 is no whole number of three-character cells, 111111 shows cell 1,1 twice,
   // and 221 leaves out the pressed cell 1,1.
   const BadLine lines[] = {
      {"empty line", "", "not a Tarnowen message"},
      {"HTTP request", "GET / HTTP/1.1", "not a Tarnowen message"},
      {"lower-case keyword", "move 1 2", "not a Tarnowen message"},
      {"binary bytes", std::string("\x00\xff\x10MOVE", 7), "not a Tarnowen message"},
      {"another game's hello", "HELLO minesweeper 1 host - Ann", "not Tarnowen's"},
      {"hello without version", "HELLO tarnowen x host - Ann", "without a version"},
      {"hello version zero", "HELLO tarnowen 0 host - Ann", "without a version"},
      {"hello without name", "HELLO tarnowen 1 host -", "without a name"},
      {"hello empty name", "HELLO tarnowen 1 host - ", "words out of place"},
      {"hello of neither", "HELLO tarnowen 1 king - Ann", "neither host nor guest"},
      {"host hello with a token", "HELLO tarnowen 1 host " + TOKEN + " Ann", "bad token"},
      {"short token", "HELLO tarnowen 1 guest abcd Ann", "bad token"},
      {"name with a control character", "HELLO tarnowen 1 guest - A\tnn", "cannot be shown"},
      {"name that is not UTF-8", "HELLO tarnowen 1 guest - \xc3\x28", "cannot be shown"},
      {"name with an overlong form", "HELLO tarnowen 1 guest - \xc0\xaf", "cannot be shown"},
      {"name with a C1 control", "HELLO tarnowen 1 guest - \xc2\x85", "cannot be shown"},
      {"upper-case token", "WELCOME " + std::string(64, 'A'), "bad token"},
      {"welcome without token", "WELCOME", "bad token"},
      {"game number 0", "GAME 0 0 " + std::string(64, 'f'), "bad fields"},
      {"game number too high", "GAME 1000001 0 " + std::string(64, 'f'), "bad fields"},
      {"first seat 2", "GAME 1 2 " + std::string(64, 'f'), "bad fields"},
      {"short commitment", "GAME 1 0 ffff", "bad fields"},
      {"state of 255 cells", "STATE 0 " + std::string(CELLS - 1, '#'), "bad board"},
      {"state with a mine in it", "STATE 0 " + std::string(CELLS - 1, '#') + "*", "bad board"},
      {"state turn 2", "STATE 2 " + COVERED, "bad board"},
      {"move off the board", "MOVE 16 0", "off the board"},
      {"move with a negative column", "MOVE 3 -1", "off the board"},
      {"move with a leading zero", "MOVE 03 1", "off the board"},
      {"move with a sign", "MOVE +3 1", "off the board"},
      {"move with three numbers", "MOVE 1 2 3", "off the board"},
      {"move with a huge number", "MOVE 99999999999999999999 1", "off the board"},
      {"two spaces", "MOVE 1  2", "words out of place"},
      {"trailing space", "PING ", "words out of place"},
      {"words after again", "AGAIN now", "words after it"},
      {"moved without cells", "MOVED 1 1", "off the board"},
      {"moved cell not hexadecimal", "MOVED 1 1 1g1", "bad cell"},
      {"moved cell shown as covered", "MOVED 1 1 11#", "bad cell"},
      {"moved cell shown as a mine", "MOVED 1 1 11*", "bad cell"},
      {"moved cells cut short", "MOVED 1 1 1101", "bad list"},
      {"moved showing a cell twice", "MOVED 1 1 111111", "twice"},
      {"moved without the pressed cell", "MOVED 1 1 221", "pressed cell"},
      {"reveal with a covered cell", "REVEAL " + std::string(64, '0') + " " + COVERED, "bad board"},
      {"reveal without salt", "REVEAL " + LAYOUT, "bad board"},
      {"bye without reason", "BYE", "without a reason"},
      {"bye with a long reason", "BYE " + std::string(40, 'x'), "without a reason"},
      {"a byte past ASCII in a move", "MOVE 1 \xe2", "not text"},
   };
   for (const BadLine &bad : lines) {
      SCOPED_TRACE(bad.what);
      Message msg;
      // Set beforehand to a kind that can be recognised afterwards, so a reader that stored a kind
      // before refusing the line would be noticed.
      msg.kind = MsgKind::AGAIN;
      std::string why;
      EXPECT_FALSE(parse_message(bad.line, msg, why));
      EXPECT_NE(why.find(bad.reason), std::string::npos) << why;
      // Finding the text at place 0 means that the reason begins with it, so each reason reads as
      // a sentence about the other side.
      EXPECT_EQ(why.rfind("the other copy sent ", 0), 0u) << why;
      EXPECT_EQ(msg.kind, MsgKind::AGAIN) << "a refused line leaves the message alone";
   }
}

TEST(NetMessages, NamesAreCutLikeATypedName)
{
   // A name keeps at most 39 bytes and is cut only between whole characters. 38 letters and a
   // two-byte character make 40 bytes; cutting at 39 would split the character, so 38 remain. 35
   // letters and a four-byte character make exactly 39 and stay whole. Broken UTF-8 is refused,
   // not shortened.
   struct Case {
      const char *what;
      std::string name;
      bool good;
      std::string kept;
   } cases[] = {
      {"short", "Ann", true, "Ann"},
      {"39 bytes", std::string(39, 'x'), true, std::string(39, 'x')},
      {"40 bytes", std::string(40, 'x'), true, std::string(39, 'x')},
      {"a two-byte character across the limit", std::string(38, 'x') + "\xc3\xb8", true, std::string(38, 'x')},
      {"a four-byte character at the end", std::string(35, 'x') + "\xf0\x9f\x98\x80", true,
       std::string(35, 'x') + "\xf0\x9f\x98\x80"},
      {"empty", "", false, ""},
      {"a delete", "A\x7f", false, ""},
      {"a surrogate", "\xed\xa0\x80", false, ""},
      {"past U+10FFFF", "\xf4\x90\x80\x80", false, ""},
      {"cut in the middle of a character", "Ann\xe2\x98", false, ""},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      // A refused name must leave the caller's string as it was, which an empty start value
      // couldn't show for a reader that clears it.
      std::string out = "untouched";
      EXPECT_EQ(checked_name(c.name, out), c.good);
      EXPECT_EQ(out, c.good ? c.kept : std::string("untouched"));
   }
}

TEST(NetMessages, HexReadsOnlyLowerCaseDigitsInPairs)
{
   std::string bytes;
   ASSERT_TRUE(from_hex("00ff7a", bytes));
   // The length is given because the first byte is zero and would end a plain string.
   EXPECT_EQ(bytes, std::string("\x00\xff\x7a", 3));
   EXPECT_EQ(to_hex(bytes), "00ff7a");
   // One refusal for each rule: an odd number of digits, a letter past f, and upper case.
   EXPECT_FALSE(from_hex("0", bytes));
   EXPECT_FALSE(from_hex("0G", bytes));
   EXPECT_FALSE(from_hex("FF", bytes));
}

TEST(NetMessages, TheLongestLinesFitTheLinkLimit)
{
   Message moved;
   moved.kind = MsgKind::MOVED;
   // The pressed cell has to be among those listed or the line would be refused on reading; 15,15
   // is the last one added below.
   moved.row = 15;
   moved.column = 15;
   // A flood over the whole board is the longest MOVED line: 12 characters for "MOVED 15 15 " and
   // 256 cells of three characters make 780. A REVEAL line, with 64 digits of salt and 256 cells,
   // is well below that.
   for (int r = 0; r < BOARD_SIZE; r++)
      for (int c = 0; c < BOARD_SIZE; c++)
         moved.cells.push_back({r, c, '8'});
   std::string line = format_message(moved);
   EXPECT_LE(line.size(), MAX_LINE);
   Message back;
   std::string why;
   // The line must be readable as well as short enough. The reader accepts a board full of eights,
   // since it doesn't compare the shown numbers with one another.
   EXPECT_TRUE(parse_message(line, back, why)) << why;

   // The longest hello this side writes: a name at its limit of 39 bytes and a token, which takes
   // two digits for each of its bytes.
   Message hello = hello_message(Role::GUEST, std::string(39, 'x'), std::string(TOKEN_BYTES, '\x01'));
   EXPECT_LE(format_message(hello).size(), MAX_LINE);
}

}  // namespace
