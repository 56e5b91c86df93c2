// Sealing the messages two copies send each other through a relay. The
// broker, and anyone else subscribed to a room's topics, sees only sealed
// records: it can neither read a move nor forge or replay one.
//
// Both sides derive everything from the room code alone: a password hash
// (salted with a hash of the code, so both sides find the same salt) makes
// one master key, and from it come a key for each way and a topic for each
// way. A record is
//    version (1 byte) | nonce (24 bytes) | ciphertext and tag
// sealed with XChaCha20-Poly1305. The nonce is the sender's epoch (16 random
// bytes drawn when its link opens) and a counter it never reuses, so no two
// records ever share a nonce, even when a player hosts the same room again.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Which way a record travels; each way has its own key and topic, so a
// record sent one way never opens as one travelling the other.
enum class RelayWay : unsigned char { to_guest = 1, to_host = 2 };

constexpr int SEAL_KEY_BYTES = 32;
constexpr int SEAL_EPOCH_BYTES = 16;
constexpr int SEAL_NONCE_BYTES = 24;
constexpr int SEAL_TAG_BYTES = 16;
constexpr unsigned char SEAL_VERSION = 1;
// What sealing adds to the plain text.
constexpr int SEAL_OVERHEAD = 1 + SEAL_NONCE_BYTES + SEAL_TAG_BYTES;
// The largest plain text a record carries; anything longer from the broker
// is dropped unopened.
constexpr int SEAL_MAX_PLAIN = 4096;
constexpr int SEAL_MAX_RECORD = SEAL_MAX_PLAIN + SEAL_OVERHEAD;

using SealKey = std::array<unsigned char, SEAL_KEY_BYTES>;
using SealEpoch = std::array<unsigned char, SEAL_EPOCH_BYTES>;

struct RoomSecrets {
   SealKey key_to_guest{};
   SealKey key_to_host{};
   std::string topic_to_guest;  // the host publishes here, the guest listens
   std::string topic_to_host;   // the guest publishes here, the host listens
   ~RoomSecrets();
   const SealKey &key(RelayWay way) const;
   const std::string &topic(RelayWay way) const;
};

// The password hash's limits: libsodium's "interactive" ones (64 MiB, two
// passes), a fraction of a second on a small machine, paid once when a room
// is opened or joined. With 79 bits in a code, guessing is out of reach
// anyway; the hash makes each guess at a captured record cost that much.
constexpr unsigned long long ROOM_HASH_OPS = 2;
constexpr std::size_t ROOM_HASH_MEMORY = 64u << 20;

// Derives the room's keys and topics from its canonical code. Slow by
// design (the password hash); false with the reason when it cannot run
// (the crypto library failed to start, or the memory was refused).
bool derive_room_secrets(const std::string &code, RoomSecrets &out, std::string &why);

// Seals one way's records with a fresh epoch and a counter from 0 up.
class Sealer {
public:
   Sealer(const RoomSecrets &secrets, RelayWay way);
   ~Sealer();
   Sealer(const Sealer &) = delete;
   Sealer &operator=(const Sealer &) = delete;

   const SealEpoch &epoch() const { return epoch_; }
   std::uint64_t next_counter() const { return counter_; }
   std::string seal(const std::string &plain);

private:
   SealKey key_;
   RelayWay way_;
   SealEpoch epoch_;
   std::uint64_t counter_ = 0;
};

struct OpenedRecord {
   SealEpoch sender{};
   std::uint64_t counter = 0;
   std::string plain;
};

// Opens a record sent `way`; false for anything that is not a whole record
// sealed with that way's key and left as it was sealed.
bool open_sealed(const RoomSecrets &secrets, RelayWay way, const std::string &record,
                 OpenedRecord &out);

// Lets each record of one sender through once, in the order sealed: a
// record from another sender, or one whose counter is not above the last
// let through, is refused. That catches a replay, however old.
class ReplayGuard {
public:
   void follow(const SealEpoch &sender) { sender_ = sender; following_ = true; last_ = 0; fresh_ = true; }
   bool follows(const SealEpoch &sender) const { return following_ && sender == sender_; }
   bool accept(const OpenedRecord &record);

private:
   SealEpoch sender_{};
   bool following_ = false;
   bool fresh_ = true;  // nothing let through yet, so counter 0 is new
   std::uint64_t last_ = 0;
};
