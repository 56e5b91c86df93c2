/*
 * Draws room codes, checks typed ones and groups them for display. make_room_code and
 * read_room_code both yield the bare form of sixteen symbols, which show_room_code expects, and
 * both use an empty string to signal failure.
 */
#include "tarnowen/net/room_code.h"

#include <sodium.h>

#include <cctype>
#include <cstring>

static_assert(ROOM_CODE_SYMBOL_COUNT == 31, "the symbols lost or gained one");

std::string make_room_code()
{
   if (sodium_init() < 0) return std::string();
   std::string code;
   // randombytes_uniform keeps the draw even; a plain remainder by 31 would favour some symbols,
   // as 31 does not divide a power of two.
   for (int i = 0; i < ROOM_CODE_LENGTH; i++)
      code += ROOM_CODE_SYMBOLS[randombytes_uniform(ROOM_CODE_SYMBOL_COUNT)];
   return code;
}

static bool is_code_symbol(char c)
{
   // strchr also finds the terminating zero, so without the first test a zero byte would count as
   // a symbol.
   return c != '\0' && std::strchr(ROOM_CODE_SYMBOLS, c) != nullptr;
}

// The letters left out of codes, said by name, since a player who typed
// one most likely read a digit as a letter.
static std::string left_out_symbol_reason(char c)
{
   switch (c) {
      case 'O': return "a room code has no letter O";
      case 'I': return "a room code has no letter I";
      case 'L': return "a room code has no letter L";
      case '0': return "a room code has no digit 0";
      case '1': return "a room code has no digit 1";
      default: return "a room code has only letters and digits";
   }
}

std::string read_room_code(const std::string &typed, std::string &why)
{
   std::string code;
   for (char raw : typed) {
      if (raw == ' ' || raw == '-' || raw == '\t') continue;
      // toupper is undefined for negative values, which a plain char can hold, hence the cast.
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
      if (!is_code_symbol(c)) {
         why = left_out_symbol_reason(c);
         return std::string();
      }
      code += c;
   }
   if (code.size() != ROOM_CODE_LENGTH) {
      why = "a room code has 16 letters and digits";
      return std::string();
   }
   why.clear();
   return code;
}

std::string show_room_code(const std::string &canonical)
{
   std::string shown;
   for (size_t i = 0; i < canonical.size(); i++) {
      // Sixteen symbols get dashes before indexes 4, 8 and 12, giving 19 characters.
      if (i > 0 && i % ROOM_CODE_GROUP_LENGTH == 0) shown += '-';
      shown += canonical[i];
   }
   return shown;
}
