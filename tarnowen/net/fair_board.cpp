// Laying a network game's board with the crypto library's draws, and the
// commitment to it that the guest checks at the end.
#include "tarnowen/net/fair_board.h"

#include "tarnowen/net/messages.h"
#include "tarnowen/rules/rules.h"

#include <sodium.h>

#include <cstdlib>

namespace net {

namespace {

// The label hashed before the salt, so a hash made for anything else can
// never pass for a board's commitment.
constexpr char COMMITMENT_LABEL[] = "tarnowen board commitment 1\n";

void crypto_ready()
{
   // sodium_init may be called again and again; it fails only when the
   // system gives it no randomness, and then nothing fair can be done.
   if (sodium_init() < 0)
      std::abort();
}

// The laying rule's draw: a value from lo to hi inclusive, uniform, from the
// crypto library's generator.
int secure_draw(int lo, int hi)
{
   if (hi < lo)
      return 0;
   return lo + static_cast<int>(randombytes_uniform(static_cast<uint32_t>(hi - lo + 1)));
}

int mines_in_layout_around(const std::string &layout, int row, int column)
{
   int mines = 0;
   for_each_neighbour(row, column, [&](int r, int c) {
      if (layout[r * BOARD_SIZE + c] == LAYOUT_MINE)
         mines++;
   });
   return mines;
}

}  // namespace

std::string random_bytes(std::size_t n)
{
   crypto_ready();
   std::string bytes(n, '\0');
   randombytes_buf(&bytes[0], n);
   return bytes;
}

void lay_fair_board(void)
{
   crypto_ready();
   lay_mines(secure_draw);
   organize_mine_field();
   obfuscate_mine_field();
   clear_player_scores();
}

std::string layout_text(const int field[BOARD_SIZE][BOARD_SIZE])
{
   std::string text;
   for (int r = 0; r < BOARD_SIZE; r++)
      for (int c = 0; c < BOARD_SIZE; c++)
         text += field[r][c] == CELL_MINE ? LAYOUT_MINE : static_cast<char>('0' + mines_around(field[r][c]));
   return text;
}

std::string view_text(const int field[BOARD_SIZE][BOARD_SIZE], const int cover[BOARD_SIZE][BOARD_SIZE])
{
   std::string text;
   for (int r = 0; r < BOARD_SIZE; r++) {
      for (int c = 0; c < BOARD_SIZE; c++) {
         int k = cover[r][c];
         if (k == COVER_HIDDEN)
            text += SHOWN_COVERED;
         else if (k == COVER_OPEN)
            text += static_cast<char>('0' + mines_around(field[r][c]));
         else
            text += shown_flag(k - COVER_FLAG_BASE);
      }
   }
   return text;
}

std::string commit_layout(const std::string &salt, const std::string &layout)
{
   crypto_ready();
   crypto_generichash_state state;
   unsigned char hash[COMMITMENT_BYTES];
   crypto_generichash_init(&state, nullptr, 0, sizeof hash);
   crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(COMMITMENT_LABEL),
                             sizeof COMMITMENT_LABEL - 1);
   crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(salt.data()), salt.size());
   crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(layout.data()), layout.size());
   crypto_generichash_final(&state, hash, sizeof hash);
   return std::string(reinterpret_cast<const char *>(hash), sizeof hash);
}

bool check_reveal(const std::string &commitment, const std::string &salt, const std::string &layout,
                  const std::string &view, std::string &why)
{
   if (layout.size() != static_cast<std::size_t>(CELLS) || view.size() != static_cast<std::size_t>(CELLS)) {
      why = "the revealed board has the wrong size";
      return false;
   }
   std::string hash = commit_layout(salt, layout);
   if (commitment.size() != hash.size() ||
       sodium_memcmp(commitment.data(), hash.data(), hash.size()) != 0) {
      why = "the revealed board is not the one promised at the start";
      return false;
   }
   int mines = 0;
   for (int r = 0; r < BOARD_SIZE; r++) {
      for (int c = 0; c < BOARD_SIZE; c++) {
         char cell = layout[r * BOARD_SIZE + c];
         if (cell == LAYOUT_MINE) {
            mines++;
            continue;
         }
         if (cell != '0' + mines_in_layout_around(layout, r, c)) {
            why = "the revealed board's numbers do not count its mines";
            return false;
         }
      }
   }
   if (mines != MINE_COUNT) {
      why = "the revealed board does not hold " + std::to_string(MINE_COUNT) + " mines";
      return false;
   }
   for (int i = 0; i < CELLS; i++) {
      char seen = view[i], real = layout[i];
      bool agrees = seen == SHOWN_COVERED || (flag_seat(seen) >= 0 && real == LAYOUT_MINE) ||
                    (is_shown_number(seen) && seen == real);
      if (!agrees) {
         why = "a cell shown during the game differs from the revealed board";
         return false;
      }
   }
   return true;
}

}  // namespace net
