// Keys of the win and loss tallies in the configuration's "scores" section.
#ifndef TARNOWEN_TALLY_H
#define TARNOWEN_TALLY_H

#include <cstddef>
#include <string>

#include "tarnowen/settings/config_store.h"

constexpr std::size_t TALLY_KEY_SIZE = 256;

// Writes name + suffix ("points" or "loses") into key. The library's
// configuration parser cannot read back a key holding white space, "=" or
// "#", or starting with "[": those characters are written as %XX, and so
// is "%" itself, so that no two names share a key. Any other name gives
// exactly name + suffix.
void tally_key(char *key, std::size_t size, const char *name, const char *suffix);

// The key the game used before "%" and "#" were escaped (white space and
// "=" anywhere, "#" and "[" only at the start), when the name's tally may
// still stand under it: empty when it is the same key, or when it is
// another name's key now ("Ann%20Lee" once wrote "Ann Lee"'s key).
std::string old_tally_key(const char *name, const char *suffix);

// The tally as stored, under the name's key or else its old one.
int read_tally(const char *name, const char *suffix);

// The change that raises a tally by amount at the next save; it moves a
// tally stored under the old key to the new one. An amount of 0 only moves.
ConfigChange tally_change(const char *name, const char *suffix, int amount);

#endif
