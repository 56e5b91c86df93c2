// The room code two players share to meet through a relay: sixteen letters
// and digits in four groups ("K7QX-M2HP-..."), short enough to read out over
// the phone. It is the room's only secret: the keys that seal every message
// and the topics the broker carries them on are both derived from it.
#pragma once

#include <string>

// The symbols of a code: digits and capitals without the ones a reader
// mistakes for each other (0 and O, 1 and I and L).
constexpr char ROOM_CODE_SYMBOLS[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr int ROOM_CODE_SYMBOL_COUNT = sizeof ROOM_CODE_SYMBOLS - 1;
constexpr int ROOM_CODE_GROUPS = 4;
constexpr int ROOM_CODE_GROUP_LENGTH = 4;
constexpr int ROOM_CODE_LENGTH = ROOM_CODE_GROUPS * ROOM_CODE_GROUP_LENGTH;

// A fresh code from the crypto library's generator, in its canonical form
// (sixteen symbols, no dashes): 16 draws of 31 symbols, about 79 bits.
std::string make_room_code();

// Reads a typed code: case does not matter, spaces and dashes are ignored.
// Gives the canonical form, or an empty string and the reason in `why`
// ("a room code has 16 letters and digits", "a room code has no letter O").
std::string read_room_code(const std::string &typed, std::string &why);

// The canonical form as a player reads it: four groups joined by dashes.
std::string show_room_code(const std::string &canonical);
