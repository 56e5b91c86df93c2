// Keys of the win and loss tallies in the configuration's "scores" section.
#ifndef TARNOWEN_TALLY_H
#define TARNOWEN_TALLY_H

#include <cstddef>

constexpr std::size_t TALLY_KEY_SIZE = 256;

// Writes name + suffix ("points" or "loses") into key. The library's
// configuration parser cannot read back a key holding white space or "=",
// or starting with "#" or "[": those characters are written as %XX. Any
// other name gives exactly name + suffix, as before.
void tally_key(char *key, std::size_t size, const char *name, const char *suffix);

int read_tally(const char *name, const char *suffix);
void add_to_tally(const char *name, const char *suffix);

#endif
