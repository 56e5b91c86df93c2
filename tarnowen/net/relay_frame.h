// What a sealed record carries between two copies meeting through a relay:
// a small header and, in a data frame, whole lines of the game's messages.
// Pure functions over bytes; the sealing around them is seal.h's, the
// broker around that mqtt_link's.
//
//    kind (1 byte) | to (16 bytes: the receiver's epoch, zeros in an open)
//    | seq (4 bytes) | ack (4 bytes) | lines, each ending in a newline
//
// All numbers are big-endian. `seq` numbers data frames from 1 up; `ack` is
// the last data frame received in order, so lost frames are sent again.
#pragma once

#include "tarnowen/net/seal.h"

#include <cstdint>
#include <string>

enum class FrameKind : unsigned char {
   open = 1,     // a guest asks the room's host for a link
   welcome = 2,  // the host answers one guest's open
   data = 3,     // lines of the game's messages
   ack = 4,      // what was received, when there is nothing else to send
   close = 5,    // the sender is done; `seq` is its last data frame
};

constexpr int FRAME_HEADER_BYTES = 1 + SEAL_EPOCH_BYTES + 4 + 4;
constexpr int FRAME_MAX_LINES_BYTES = SEAL_MAX_PLAIN - FRAME_HEADER_BYTES;

struct RelayFrame {
   FrameKind kind = FrameKind::ack;
   SealEpoch to{};
   std::uint32_t seq = 0;
   std::uint32_t ack = 0;
   std::string lines;
};

std::string write_relay_frame(const RelayFrame &frame);

// False with the reason for anything but a well-formed frame: a known kind,
// lines only in a data frame and ending in a newline, no open addressed to
// anyone, no data frame numbered 0.
bool read_relay_frame(const std::string &plain, RelayFrame &out, std::string &why);
