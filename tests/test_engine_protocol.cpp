// The engine program's line protocol: a table of commands and the answers
// they get, in order, on one session; and the loop over real streams.
#include "support/seen_board.h"
#include "tarnowen/engine/protocol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Feeds command lines to answer_command and compares the answers word for word, or by their start
// where the move is open. An EngineSession carries the level and the last accepted position from
// one command to the next, so the rows of session_table pass only in the order given. Boards are
// texts of 256 cells, row by row, drawn through cells_of or made by with_cell from fresh, which
// must stay defined above the table that is built from it. run_on puts a session behind
// run_protocol on in-memory streams to test line ends, quit and the end of input.
const std::string fresh(256, '.');

// The drawn board's cells as the protocol writes them.
std::string cells_of(const Drawing &drawing, char rest = '.')
{
   // Six characters are the seat and the two counts, as in "b 0 0 ". This holds while both counts
   // have one digit; a drawing with ten flags of one colour would leave a stray space before the
   // cells.
   return position_text(draw_seen_board(drawing, rest).seen).substr(6);
}

// cells is taken by value, so fresh stays untouched and calls can be nested to change several
// cells. Column 3 row 2 is index 2 * 16 + 3 = 35.
std::string with_cell(std::string cells, int column, int row, char cell)
{
   cells[row * 16 + column] = cell;
   return cells;
}

struct Exchange {
   const char *what;
   std::string command;
   std::string answer;  // the whole answer, or its start when it ends in '*'
};

// One session, in order: each line can depend on the lines before it.
const std::vector<Exchange> session_table = {
   {"go before any position", "go", "error no position yet"},
   {"an unknown level", "level grandmaster", "error unknown level grandmaster"},
   {"a level's name is lower case", "level Sharp", "error unknown level Sharp"},
   {"a known level", "level sharp", "ok"},
   {"level without a name", "level", "error level takes one name"},
   {"a fresh board", "position b 0 0 " + fresh, "ok"},
   {"go answers a covered cell", "go", "move *"},
   {"a bad position forgets the last good one", "position x 0 0 " + fresh,
    "error the seat to move is b or r, not x"},
   {"so go has nothing to answer", "go", "error no position yet"},
   {"too few words", "position b 0 0", "error position takes T B R CELLS"},
   {"too many words", "position b 0 0 " + fresh + " extra", "error position takes T B R CELLS"},
   {"a count that is no number", "position b one 0 " + fresh,
    "error blue's count is a number from 0 to 26, not one"},
   {"a count above 26", "position r 0 27 " + fresh,
    "error red's count is a number from 0 to 26, not 27"},
   {"cells too short", "position b 0 0 " + fresh.substr(1), "error the cells are 256 characters, not 255"},
   {"a cell the protocol does not know", "position b 0 0 " + with_cell(fresh, 3, 2, '9'),
    "error the cell at column 3 row 2 is not one of . 0-8 b r"},
   {"flags that do not match the count", "position b 1 0 " + fresh,
    "error blue's count is 1 but 0 b are drawn"},
   {"red's flags that do not match", "position b 0 0 " + with_cell(fresh, 0, 0, 'r'),
    "error red's count is 0 but 1 r are drawn"},
   {"a corner number above its three neighbours", "position b 0 0 " + with_cell(fresh, 0, 0, '4'),
    "error the 4 at column 0 row 0 has 0 flagged and 3 covered neighbours"},
   {"a number below its flagged neighbours",
    "position r 2 0 " + with_cell(with_cell(with_cell(fresh, 1, 1, '1'), 0, 0, 'b'), 2, 2, 'b'),
    "error the 1 at column 1 row 1 has 2 flagged and 6 covered neighbours"},
   {"more hidden mines than covered cells", "position b 0 0 " + std::string(50, '.') + std::string(206, '0'),
    "error 51 mines are still hidden under 50 covered cells"},
   {"a position only the solver finds wrong",
    "position b 0 0 " + with_cell(with_cell(with_cell(with_cell(fresh, 0, 0, '1'), 0, 1, '0'), 1, 1, '0'), 2, 0, '0'),
    "ok"},
   {"go says so", "go", "error no placement of the hidden mines fits the numbers shown"},
   {"a forced mine", "position r 0 0 " + cells_of({"o*", "oo"}), "ok"},
   {"go takes it", "go", "move 1 0"},
   {"go takes nothing after it", "go now", "error go takes nothing"},
   {"the old rule too", "level cpu", "ok"},
   {"a carriage return is allowed", "go\r", "move 1 0"},
   {"spaces between words", "  level   cunning  ", "ok"},
   {"the strongest level takes the forced mine", "go", "move 1 0"},
   {"an unknown command", "play 3 4", "error unknown command play"},
   {"an empty line", "", "error empty line"},
   {"a line over 1,024 bytes", "position b 0 0 " + std::string(1010, '.'),
    "error the line is longer than 1024 bytes"},
   {"quit with words", "quit now", "error quit takes nothing"},
};

TEST(Protocol, TheTableOfCommandsAndAnswers)
{
   EngineSession session;
   session.level = &strongest_level();
   // Position checks look at one number at a time. In the row only the solver finds wrong, the 1
   // at (0,0) has one covered neighbour, (1,0), and so is accepted; but the 0s beside that cell
   // forbid a mine there, which go discovers. In the forced position the 1 at (0,0) again has
   // (1,0) as its sole covered neighbour, so even the random "cpu" has one answer. The overlong
   // line is 15 + 1010 = 1025 bytes, one above the limit.
   for (const Exchange &e : session_table) {
      const EngineAnswer answer = answer_command(session, e.command);
      // The last row, "quit now", is covered too: a malformed quit must not end the session.
      EXPECT_FALSE(answer.quit) << e.what;
      // The empty test guards back(), which is undefined on an empty string. "move *" is compared
      // as "move ", leaving the cell open.
      if (!e.answer.empty() && e.answer.back() == '*') {
         const std::string start = e.answer.substr(0, e.answer.size() - 1);
         EXPECT_EQ(answer.line.substr(0, start.size()), start) << e.what;
      } else {
         EXPECT_EQ(answer.line, e.answer) << e.what;
      }
   }
   EXPECT_TRUE(answer_command(session, "quit").quit);
}

TEST(Protocol, GoAnswersACoveredCellOnTheBoard)
{
   EngineSession session;
   for (const char *level : {"cpu", "sharp", "cunning"}) {
      session.level = find_level(level);
      const std::string cells = cells_of({"oooo", "oo*o", "oooo"});
      ASSERT_EQ(answer_command(session, "position b 0 0 " + cells).line, "ok");
      // go does not use up the position: it can be asked again without sending the board anew, and
      // the repeats give random choices a chance to differ.
      for (int i = 0; i < 20; i++) {
         int column = -1, row = -1;
         const std::string answer = answer_command(session, "go").line;
         ASSERT_EQ(std::sscanf(answer.c_str(), "move %d %d", &column, &row), 2) << answer;
         // This must come before the lookup below, where a cell off the board would index outside
         // cells or land in another row. The answer gives the column first, while is_on_position
         // takes the row first.
         ASSERT_TRUE(is_on_position(row, column)) << answer;
         EXPECT_EQ(cells[row * 16 + column], '.') << level << ": " << answer;
      }
   }
}

std::string run_on(const std::string &input)
{
   // fmemopen takes a non-const pointer, but a stream opened with "r" does not write to it. The
   // stream reads input's own memory, so input must live until fclose.
   std::FILE *in = fmemopen(const_cast<char *>(input.data()), input.size(), "r");
   char *output = nullptr;
   std::size_t size = 0;
   std::FILE *out = open_memstream(&output, &size);
   EngineSession session;
   session.level = find_level("sharp");
   // The return value is 0 both after quit and when the input simply ends.
   EXPECT_EQ(run_protocol(session, in, out), 0);
   std::fclose(in);
   // open_memstream sets output and size only on a flush or close, so the stream is closed before
   // they are read. The buffer then belongs to the caller, hence the free.
   std::fclose(out);
   std::string text(output, size);
   std::free(output);
   return text;
}

TEST(ProtocolLoop, OneAnswerALineUntilQuitOrTheEnd)
{
   // quit itself prints nothing, and the level line after it gets no answer.
   EXPECT_EQ(run_on("level cpu\nbogus\nquit\nlevel cpu\n"), "ok\nerror unknown command bogus\n");
   EXPECT_EQ(run_on("level cpu\ngo"), "ok\nerror no position yet\n") << "a last line without its end";
   EXPECT_EQ(run_on(""), "");
   // A very long line is read to its end and answered once.
   EXPECT_EQ(run_on(std::string(5000, 'x') + "\nlevel sharp\n"),
             "error the line is longer than 1024 bytes\nok\n");
}

}  // namespace
