// The two sounds of a move, as 16-bit mono samples at 22050 Hz, and the WAVE
// file that holds them. They are computed with our own sine and no random
// source, using only additions and multiplications, so the C library's
// maths does not leak in and they come out the same on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen_assets {

// A flagged mine: a bright two-stroke chime.
std::vector<std::int16_t> mine_sound();

// An opened tile: a soft wooden tap.
std::vector<std::int16_t> block_sound();

// A RIFF WAVE file of 16-bit mono PCM.
std::string wav_file(const std::vector<std::int16_t> &samples);

} // namespace gen_assets
