// The room's secrets and the sealed records: what both sides derive alike,
// and every record the broker or a stranger could make refused.
#include "tarnowen/net/seal.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <map>
#include <set>

namespace {

// The password hash takes a noticeable moment, so each room's secrets are
// derived once for the whole file.
const RoomSecrets &room(const std::string &code)
{
   // A map keeps its elements in place as others are added, so references returned for two codes
   // stay valid side by side, as the tests comparing two rooms need.
   static std::map<std::string, RoomSecrets> rooms;
   auto found = rooms.find(code);
   if (found != rooms.end()) return found->second;
   // Indexing inserts an empty entry and the derivation fills it in place, so the returned
   // reference points into the map and outlives the call.
   RoomSecrets &secrets = rooms[code];
   std::string why;
   EXPECT_TRUE(derive_room_secrets(code, secrets, why)) << why;
   return secrets;
}

// The two codes differ only in their last character, E against F, so the tests that compare rooms
// show that one changed character is enough to change every key and topic.
const char CODE[] = "K7QXM2HPW9RT4DNE";
const char OTHER_CODE[] = "K7QXM2HPW9RT4DNF";

}  // namespace

TEST(RelaySecrets, BothSidesDeriveTheSameFromTheCode)
{
   // Derived directly and not through room(): the cache would hand back the same object twice, and
   // comparing it with itself would prove nothing.
   RoomSecrets again;
   std::string why;
   ASSERT_TRUE(derive_room_secrets(CODE, again, why)) << why;
   const RoomSecrets &first = room(CODE);
   EXPECT_EQ(again.key_to_guest, first.key_to_guest);
   EXPECT_EQ(again.key_to_host, first.key_to_host);
   EXPECT_EQ(again.topic_to_guest, first.topic_to_guest);
   EXPECT_EQ(again.topic_to_host, first.topic_to_host);
}

TEST(RelaySecrets, EachWayAndEachRoomHasItsOwnKeyAndTopic)
{
   const RoomSecrets &a = room(CODE), &b = room(OTHER_CODE);
   EXPECT_NE(a.key_to_guest, a.key_to_host);
   EXPECT_NE(a.topic_to_guest, a.topic_to_host);
   EXPECT_NE(a.key_to_guest, b.key_to_guest);
   EXPECT_NE(a.key_to_host, b.key_to_host);
   EXPECT_NE(a.topic_to_guest, b.topic_to_guest);
   EXPECT_NE(a.topic_to_host, b.topic_to_host);
}

TEST(RelaySecrets, TopicsNeverShowTheCode)
{
   const RoomSecrets &a = room(CODE);
   for (const std::string &topic : {a.topic_to_guest, a.topic_to_host}) {
      // rfind with position 0 can match only at the very start, which makes this a prefix test.
      // The prefix is nine characters long, hence substr(9) below.
      EXPECT_EQ(topic.rfind("tarnowen/", 0), 0u) << topic;
      std::string hash = topic.substr(9);
      EXPECT_EQ(hash.size(), 32u) << topic;
      EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << topic;
      // sizeof counts the terminating null, so the code's length is 17 - 1 = 16 and i runs from 0
      // to 12: each of the 13 runs of four neighbouring characters is looked for.
      for (size_t i = 0; i + 4 <= sizeof CODE - 1; i++)
         EXPECT_EQ(topic.find(std::string(CODE).substr(i, 4)), std::string::npos) << topic;
   }
}

TEST(RelaySeal, ARecordOpensOnceTheWayItWasSent)
{
   const RoomSecrets &secrets = room(CODE);
   Sealer host(secrets, RelayWay::to_guest);
   std::string record = host.seal("move 3 4");
   // The text is 8 bytes long and sealing adds a fixed SEAL_OVERHEAD, whatever the text.
   EXPECT_EQ(record.size(), 8u + SEAL_OVERHEAD);
   EXPECT_EQ(record.find("move"), std::string::npos);

   OpenedRecord opened;
   ASSERT_TRUE(open_sealed(secrets, RelayWay::to_guest, record, opened));
   EXPECT_EQ(opened.plain, "move 3 4");
   EXPECT_EQ(opened.sender, host.epoch());
   // A fresh sealer counts from 0, so its first record carries counter 0.
   EXPECT_EQ(opened.counter, 0u);
}

TEST(RelaySeal, AnEmptyRecordAndTheLargestOpen)
{
   const RoomSecrets &secrets = room(CODE);
   Sealer guest(secrets, RelayWay::to_host);
   OpenedRecord opened;
   ASSERT_TRUE(open_sealed(secrets, RelayWay::to_host, guest.seal(""), opened));
   EXPECT_EQ(opened.plain, "");
   std::string largest(SEAL_MAX_PLAIN, 'x');
   std::string record = guest.seal(largest);
   EXPECT_EQ(record.size(), static_cast<size_t>(SEAL_MAX_RECORD));
   ASSERT_TRUE(open_sealed(secrets, RelayWay::to_host, record, opened));
   EXPECT_EQ(opened.plain, largest);
   // The same record opened a moment ago; one more byte takes it just past SEAL_MAX_RECORD.
   EXPECT_FALSE(open_sealed(secrets, RelayWay::to_host, record + "x", opened));
}

// Each case spoils a good record the way a broker or a stranger could.
TEST(RelaySeal, ARecordChangedInAnyWayIsRefused)
{
   const RoomSecrets &secrets = room(CODE);
   Sealer host(secrets, RelayWay::to_guest);
   const std::string good = host.seal("hello tarnowen 1");
   Sealer other_room(room(OTHER_CODE), RelayWay::to_guest);

   struct Case {
      const char *name;
      std::string record;
      RelayWay way;
   };
   // The first case keeps the record and changes the way it is opened, while the third keeps the
   // way and changes the key it was sealed with. Adding '\0' as a char really lengthens the string
   // by a null byte.
   std::vector<Case> cases = {
      {"sent the other way", good, RelayWay::to_host},
      {"sealed for another room", other_room.seal("hello tarnowen 1"), RelayWay::to_guest},
      {"sealed with the other way's key", Sealer(secrets, RelayWay::to_host).seal("hello"), RelayWay::to_guest},
      {"cut short by one byte", good.substr(0, good.size() - 1), RelayWay::to_guest},
      {"one byte more", good + '\0', RelayWay::to_guest},
      {"only the header", good.substr(0, 1 + SEAL_NONCE_BYTES), RelayWay::to_guest},
      {"empty", "", RelayWay::to_guest},
      {"plain text", "hello tarnowen 1", RelayWay::to_guest},
      {"far too long", std::string(SEAL_MAX_RECORD + 1, 'x'), RelayWay::to_guest},
   };
   for (size_t i = 0; i < good.size(); i++) {
      std::string changed = good;
      // Exclusive or with 0x20 flips a single bit, so the byte is sure to differ: 'h' (0x68) would
      // become 'H' (0x48).
      changed[i] = static_cast<char>(changed[i] ^ 0x20);
      // Byte 0 is the version, bytes 1 to SEAL_NONCE_BYTES are the nonce, and the rest is the
      // sealed body.
      cases.push_back({i == 0 ? "version changed" : i <= SEAL_NONCE_BYTES ? "nonce changed" : "body changed",
                       changed, RelayWay::to_guest});
   }
   for (const Case &c : cases) {
      OpenedRecord opened;
      EXPECT_FALSE(open_sealed(secrets, c.way, c.record, opened)) << c.name;
   }
}

TEST(RelaySeal, NoncesNeverRepeatWithinAnEpochOrAcrossThem)
{
   const RoomSecrets &secrets = room(CODE);
   std::set<std::string> nonces;
   for (int link = 0; link < 20; link++) {
      // A new sealer for each round stands for a new link with the same key, so a nonce repeated
      // between rounds would be caught as well.
      Sealer sealer(secrets, RelayWay::to_guest);
      for (int i = 0; i < 50; i++) {
         std::string record = sealer.seal("same words every time");
         // The nonce starts after the version byte; insert reports false in second when the set
         // already holds it.
         EXPECT_TRUE(nonces.insert(record.substr(1, SEAL_NONCE_BYTES)).second);
      }
   }
   // 20 links of 50 records each.
   EXPECT_EQ(nonces.size(), 1000u);
}

TEST(RelayReplay, EachRecordOfTheFollowedSenderPassesOnceInOrder)
{
   const RoomSecrets &secrets = room(CODE);
   Sealer host(secrets, RelayWay::to_guest);
   std::vector<std::string> records;
   for (int i = 0; i < 4; i++) records.push_back(host.seal("line " + std::to_string(i)));

   ReplayGuard guard;
   // The guard is asked only about records that opened, since && stops at the first failure; a
   // forged record cannot move its count.
   auto passes = [&](const std::string &record) {
      OpenedRecord opened;
      return open_sealed(secrets, RelayWay::to_guest, record, opened) && guard.accept(opened);
   };
   // This refusal leaves no trace in the guard: the same record passes below once its sender is
   // followed.
   EXPECT_FALSE(passes(records[0])) << "nobody followed yet";
   guard.follow(host.epoch());
   EXPECT_TRUE(passes(records[0]));
   EXPECT_FALSE(passes(records[0])) << "replayed at once";
   // Counter 2 follows 0 here. From then on the guard wants something higher than 2, so record 1
   // is refused although it never passed, and record 3 is let through.
   EXPECT_TRUE(passes(records[2])) << "a lost record is no reason to refuse the next";
   EXPECT_FALSE(passes(records[1])) << "older than one let through";
   EXPECT_TRUE(passes(records[3]));
   EXPECT_FALSE(passes(records[2])) << "replayed later";

   // A record of an earlier link in the same room, sealed with the same key,
   // belongs to another epoch.
   Sealer earlier(secrets, RelayWay::to_guest);
   std::string old = earlier.seal("line 9");
   EXPECT_FALSE(passes(old));
}
