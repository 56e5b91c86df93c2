// The frames inside sealed records: written and read back, and every
// malformed one refused with its reason.
#include "tarnowen/net/relay_frame.h"

#include <gtest/gtest.h>

namespace {

// One repeated byte is enough to tell two epochs apart and to see that the whole field is carried
// across.
SealEpoch epoch_of(unsigned char fill)
{
   SealEpoch e;
   e.fill(fill);
   return e;
}

// The kind comes as a plain number so that the cases can build frames of kinds 0, 6 and 255, which
// the reader must refuse. This relies on the writer putting down what it is given without checking
// it.
std::string frame_bytes(unsigned char kind, const SealEpoch &to, std::uint32_t seq, std::uint32_t ack,
                        const std::string &lines)
{
   RelayFrame f;
   f.kind = static_cast<FrameKind>(kind);
   f.to = to;
   f.seq = seq;
   f.ack = ack;
   f.lines = lines;
   return write_relay_frame(f);
}

}  // namespace

TEST(RelayFrame, WrittenFramesReadBack)
{
   RelayFrame f;
   f.kind = FrameKind::data;
   f.to = epoch_of(0xa5);
   // Four different bytes, so any mix-up of their order would show; the ack below lies near the
   // top of the 32-bit range, so a cut or sign-changed value would show as well.
   f.seq = 0x01020304;
   f.ack = 0xfffffffe;
   f.lines = "move 3 4\nturn 2\n";
   std::string bytes = write_relay_frame(f);
   ASSERT_EQ(bytes.size(), FRAME_HEADER_BYTES + f.lines.size());
   // The number starts after one byte of kind and the epoch, and its highest byte comes first.
   // Both copies must agree on this layout.
   EXPECT_EQ(bytes.substr(1 + SEAL_EPOCH_BYTES, 4), std::string("\x01\x02\x03\x04", 4)) << "big-endian";

   RelayFrame back;
   std::string why;
   ASSERT_TRUE(read_relay_frame(bytes, back, why)) << why;
   EXPECT_EQ(back.kind, f.kind);
   EXPECT_EQ(back.to, f.to);
   EXPECT_EQ(back.seq, f.seq);
   EXPECT_EQ(back.ack, f.ack);
   EXPECT_EQ(back.lines, f.lines);
}

TEST(RelayFrame, EveryKindReadsAndBadOnesAreRefused)
{
   // An open must carry the value-initialized epoch; someone stands for an epoch that names a
   // receiver.
   const SealEpoch nobody{}, someone = epoch_of(7);
   struct Case {
      const char *name;
      std::string bytes;
      const char *why;  // empty: the frame reads
   };
   // The size limit counts the final newline: FRAME_MAX_LINES_BYTES - 1 letters and a newline just
   // fit, one letter more is refused. Data frames count from 1 and must end in a newline, so an
   // empty one fails with the same reason as one cut off mid-line. Lines are refused in the ack
   // and the open, and an ack may be numbered 0 where data may not.
   const Case cases[] = {
      {"an open", frame_bytes(1, nobody, 0, 0, ""), ""},
      {"a welcome", frame_bytes(2, someone, 0, 0, ""), ""},
      {"data", frame_bytes(3, someone, 1, 0, "hello\n"), ""},
      {"an ack", frame_bytes(4, someone, 0, 9, ""), ""},
      {"a close", frame_bytes(5, someone, 12, 9, ""), ""},
      {"the largest data", frame_bytes(3, someone, 1, 0, std::string(FRAME_MAX_LINES_BYTES - 1, 'x') + "\n"), ""},
      {"empty", "", "a frame shorter than its header"},
      {"a header cut short", frame_bytes(4, someone, 0, 0, "").substr(0, FRAME_HEADER_BYTES - 1),
       "a frame shorter than its header"},
      {"too long", frame_bytes(3, someone, 1, 0, std::string(FRAME_MAX_LINES_BYTES, 'x') + "\n"),
       "a frame longer than a record holds"},
      {"kind 0", frame_bytes(0, someone, 0, 0, ""), "a frame of an unknown kind"},
      {"kind 6", frame_bytes(6, someone, 0, 0, ""), "a frame of an unknown kind"},
      {"kind 255", frame_bytes(255, someone, 0, 0, ""), "a frame of an unknown kind"},
      {"an open to someone", frame_bytes(1, someone, 0, 0, ""), "an open addressed to someone"},
      {"data numbered 0", frame_bytes(3, someone, 0, 0, "hello\n"), "a data frame numbered 0"},
      {"data with no lines", frame_bytes(3, someone, 1, 0, ""), "a data frame that does not end a line"},
      {"data ending mid-line", frame_bytes(3, someone, 1, 0, "hello\nwor"), "a data frame that does not end a line"},
      {"lines in an ack", frame_bytes(4, someone, 0, 0, "hello\n"), "lines in a frame that carries none"},
      {"lines in an open", frame_bytes(1, nobody, 0, 0, "x\n"), "lines in a frame that carries none"},
   };
   for (const Case &c : cases) {
      RelayFrame f;
      // Old text in why must be gone after a frame that reads, and replaced after one that does
      // not.
      std::string why = "stale";
      EXPECT_EQ(read_relay_frame(c.bytes, f, why), c.why[0] == '\0') << c.name;
      EXPECT_EQ(why, c.why) << c.name;
   }
}
