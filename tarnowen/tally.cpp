// The win and loss tallies of the "scores" section, by player name.
#include "tarnowen/tally.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>

namespace {

// Characters the configuration parser cannot keep in a key: white space and
// "=" anywhere (they end the key), "#" and "[" at the start (a comment, a
// section header).
bool needs_escape(int c, bool first)
{
   if (uisspace(c) || c == '=')
      return true;
   return first && (c == '#' || c == '[');
}

// Appends n bytes to key, keeping room for the terminator; false when full.
bool append(char *key, std::size_t size, std::size_t &len, const char *bytes, std::size_t n)
{
   if (len + n >= size)
      return false;
   std::memcpy(key + len, bytes, n);
   len += n;
   key[len] = '\0';
   return true;
}

}  // namespace

void tally_key(char *key, std::size_t size, const char *name, const char *suffix)
{
   if (size == 0)
      return;
   key[0] = '\0';
   std::size_t len = 0;
   const char *p = name;
   bool first = true;
   while (*p) {
      const char *start = p;
      int c = ugetxc(&p);
      std::size_t n = static_cast<std::size_t>(p - start);
      if (n == 0)  // never stall on a malformed character
         n = 1, p = start + 1;
      bool ok = true;
      if (needs_escape(c, first)) {
         for (std::size_t i = 0; i < n && ok; i++) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(start[i]));
            ok = append(key, size, len, hex, 3);
         }
      } else {
         ok = append(key, size, len, start, n);
      }
      if (!ok)
         break;
      first = false;
   }
   append(key, size, len, suffix, std::strlen(suffix));
}

int read_tally(const char *name, const char *suffix)
{
   char key[TALLY_KEY_SIZE];
   tally_key(key, sizeof key, name, suffix);
   return get_config_int("scores", key, 0);
}

void add_to_tally(const char *name, const char *suffix)
{
   char key[TALLY_KEY_SIZE];
   tally_key(key, sizeof key, name, suffix);
   set_config_int("scores", key, get_config_int("scores", key, 0) + 1);
}
