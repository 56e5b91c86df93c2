/*
 * Turns a frame into the plain bytes that are then sealed, and turns opened bytes back into a
 * frame if they pass the checks. Writing checks nothing; reading tests length, then kind, then the
 * rules that depend on the kind. Both use the same fixed header layout, so a change to one must be
 * matched in the other.
 */
#include "tarnowen/net/relay_frame.h"

#include <cstring>

namespace {

void put_u32(std::string &out, std::uint32_t value)
{
   // Highest byte first: 258 goes out as 0, 0, 1, 2.
   for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

std::uint32_t get_u32(const unsigned char *in)
{
   return (std::uint32_t(in[0]) << 24) | (std::uint32_t(in[1]) << 16) | (std::uint32_t(in[2]) << 8) | in[3];
}

bool is_known_kind(unsigned char kind)
{
   // Relies on the kinds being numbered without gaps; a kind added after close needs this upper
   // bound moved.
   return kind >= static_cast<unsigned char>(FrameKind::open) &&
          kind <= static_cast<unsigned char>(FrameKind::close);
}

}  // namespace

std::string write_relay_frame(const RelayFrame &frame)
{
   std::string out;
   out.reserve(FRAME_HEADER_BYTES + frame.lines.size());
   out += static_cast<char>(frame.kind);
   out.append(reinterpret_cast<const char *>(frame.to.data()), frame.to.size());
   put_u32(out, frame.seq);
   put_u32(out, frame.ack);
   out += frame.lines;
   return out;
}

bool read_relay_frame(const std::string &plain, RelayFrame &out, std::string &why)
{
   if (plain.size() < static_cast<std::size_t>(FRAME_HEADER_BYTES)) {
      why = "a frame shorter than its header";
      return false;
   }
   if (plain.size() > static_cast<std::size_t>(SEAL_MAX_PLAIN)) {
      why = "a frame longer than a record holds";
      return false;
   }
   const auto *in = reinterpret_cast<const unsigned char *>(plain.data());
   if (!is_known_kind(in[0])) {
      why = "a frame of an unknown kind";
      return false;
   }
   // Filled apart from `out`, which stays untouched when a later check refuses the frame.
   RelayFrame frame;
   frame.kind = static_cast<FrameKind>(in[0]);
   std::memcpy(frame.to.data(), in + 1, frame.to.size());
   frame.seq = get_u32(in + 1 + SEAL_EPOCH_BYTES);
   frame.ack = get_u32(in + 1 + SEAL_EPOCH_BYTES + 4);
   frame.lines = plain.substr(FRAME_HEADER_BYTES);

   if (frame.kind == FrameKind::open && frame.to != SealEpoch{}) {
      why = "an open addressed to someone";
      return false;
   }
   if (frame.kind == FrameKind::data) {
      if (frame.seq == 0) {
         why = "a data frame numbered 0";
         return false;
      }
      // RelayPeer::take_data cuts at newlines without checking that one is found, so an unended
      // line has to stop here.
      if (frame.lines.empty() || frame.lines.back() != '\n') {
         why = "a data frame that does not end a line";
         return false;
      }
   } else if (!frame.lines.empty()) {
      why = "lines in a frame that carries none";
      return false;
   }
   out = std::move(frame);
   why.clear();
   return true;
}
