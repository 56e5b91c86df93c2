// The win and loss tallies of the "scores" section, by player name.
#include "tarnowen/settings/tally.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>

#include "tarnowen/settings/config_text.h"

namespace {

enum class Escaping { Current, Old };

// Characters the configuration parser cannot keep in a key: white space,
// "=" and "#" anywhere (they end the key), "[" at the start (a section
// header); and "%", which would make an escaped name of another.
bool needs_escape(int c, bool first, Escaping format)
{
   if (uisspace(c) || c == '=')
      return true;
   if (format == Escaping::Old)
      return first && (c == '#' || c == '[');
   return c == '%' || c == '#' || (first && c == '[');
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

void escaped_key(char *key, std::size_t size, const char *name, const char *suffix, Escaping format)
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
      if (needs_escape(c, first, format)) {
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

int hex_digit(char c)
{
   if (c >= '0' && c <= '9') return c - '0';
   if (c >= 'A' && c <= 'F') return c - 'A' + 10;
   if (c >= 'a' && c <= 'f') return c - 'a' + 10;
   return -1;
}

// The name whose current key this is, or false when it is no name's.
bool name_of_key(const std::string &key, std::string *name)
{
   name->clear();
   for (std::size_t i = 0; i < key.size(); i++) {
      if (key[i] != '%') {
         name->push_back(key[i]);
         continue;
      }
      if (i + 2 >= key.size())
         return false;
      const int hi = hex_digit(key[i + 1]), lo = hex_digit(key[i + 2]);
      if (hi < 0 || lo < 0)
         return false;
      name->push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
   }
   char again[TALLY_KEY_SIZE];
   escaped_key(again, sizeof again, name->c_str(), "", Escaping::Current);
   return key == again;
}

}  // namespace

void tally_key(char *key, std::size_t size, const char *name, const char *suffix)
{
   escaped_key(key, size, name, suffix, Escaping::Current);
}

std::string old_tally_key(const char *name, const char *suffix)
{
   char old_key[TALLY_KEY_SIZE], key[TALLY_KEY_SIZE];
   escaped_key(old_key, sizeof old_key, name, suffix, Escaping::Old);
   tally_key(key, sizeof key, name, suffix);
   std::string other;
   if (std::strcmp(old_key, key) == 0 || name_of_key(old_key, &other))
      return std::string();
   return old_key;
}

int read_tally(const char *name, const char *suffix)
{
   char key[TALLY_KEY_SIZE];
   tally_key(key, sizeof key, name, suffix);
   const std::string old_key = old_tally_key(name, suffix);
   const auto stored = [](const char *k) { return get_config_string("scores", k, nullptr); };
   return config_int_of(value_or_old(stored, key, old_key.c_str()), 0);
}

ConfigChange tally_change(const char *name, const char *suffix, int amount)
{
   char key[TALLY_KEY_SIZE];
   tally_key(key, sizeof key, name, suffix);
   return config_add("scores", key, amount, old_tally_key(name, suffix));
}
