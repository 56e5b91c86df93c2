/*
 * Turns a room code into keys and topics, then seals and opens records with them.
 * derive_room_secrets fills a RoomSecrets, from which a Sealer copies one way's key and
 * open_sealed looks up the same one. Opening a record proves its key and way but not its order:
 * the caller passes the result to ReplayGuard::accept, which refuses everything until follow has
 * named a sender.
 */
#include "tarnowen/net/seal.h"

#include <sodium.h>

#include <cstring>

namespace {

// Separates this game's uses of the hash and the key derivation from any
// other program's that might derive keys from the same words.
constexpr char SALT_CONTEXT[] = "tarnowen relay room salt";
constexpr char KDF_CONTEXT[crypto_kdf_CONTEXTBYTES + 1] = "tnrelay1";
// Each number selects a separate subkey of the one master. Both copies must agree on them, or they
// would listen on different topics and fail to open each other's records.
enum : std::uint64_t { KDF_KEY_TO_GUEST = 1, KDF_KEY_TO_HOST = 2, KDF_TOPIC_TO_GUEST = 3, KDF_TOPIC_TO_HOST = 4 };
constexpr int TOPIC_HASH_BYTES = 16;

static_assert(SEAL_KEY_BYTES == crypto_aead_xchacha20poly1305_ietf_KEYBYTES, "key size");
static_assert(SEAL_NONCE_BYTES == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, "nonce size");
static_assert(SEAL_TAG_BYTES == crypto_aead_xchacha20poly1305_ietf_ABYTES, "tag size");
static_assert(SEAL_EPOCH_BYTES + 8 == SEAL_NONCE_BYTES, "a nonce is an epoch and a counter");

std::string topic_from(const unsigned char *master, std::uint64_t id)
{
   // 16 bytes become 32 hex digits, and the buffer's 33rd place holds the terminating zero.
   unsigned char sub[TOPIC_HASH_BYTES];
   crypto_kdf_derive_from_key(sub, sizeof sub, id, KDF_CONTEXT, master);
   char hex[2 * TOPIC_HASH_BYTES + 1];
   sodium_bin2hex(hex, sizeof hex, sub, sizeof sub);
   return std::string("tarnowen/") + hex;
}

// What the tag also covers: the version and the way, so a record can be
// neither downgraded nor turned around.
void additional_data(unsigned char out[2], RelayWay way)
{
   // These two bytes are not sent as such: each side rebuilds them, and a difference in either
   // makes the tag check fail.
   out[0] = SEAL_VERSION;
   out[1] = static_cast<unsigned char>(way);
}

}  // namespace

RoomSecrets::~RoomSecrets()
{
   // sodium_memzero is used because a compiler may drop an ordinary memset on memory about to go
   // away.
   sodium_memzero(key_to_guest.data(), key_to_guest.size());
   sodium_memzero(key_to_host.data(), key_to_host.size());
}

const SealKey &RoomSecrets::key(RelayWay way) const
{
   return way == RelayWay::to_guest ? key_to_guest : key_to_host;
}

const std::string &RoomSecrets::topic(RelayWay way) const
{
   return way == RelayWay::to_guest ? topic_to_guest : topic_to_host;
}

bool derive_room_secrets(const std::string &code, RoomSecrets &out, std::string &why)
{
   if (sodium_init() < 0) {
      why = "the crypto library did not start";
      return false;
   }
   unsigned char salt[crypto_pwhash_SALTBYTES];
   crypto_generichash_state state;
   crypto_generichash_init(&state, nullptr, 0, sizeof salt);
   // The length leaves out the terminating zero, so the hash covers the context's letters followed
   // directly by the code's.
   crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(SALT_CONTEXT),
                             sizeof SALT_CONTEXT - 1);
   crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(code.data()), code.size());
   crypto_generichash_final(&state, salt, sizeof salt);

   unsigned char master[crypto_kdf_KEYBYTES];
   // The code must be in canonical form, since dashes or small letters would give another salt and
   // master. The two limits also shape the result, so changing either one separates this copy from
   // those that use the old values.
   if (crypto_pwhash(master, sizeof master, code.data(), code.size(), salt, ROOM_HASH_OPS,
                     ROOM_HASH_MEMORY, crypto_pwhash_ALG_ARGON2ID13) != 0) {
      why = "there is not enough memory to derive the room's key";
      return false;
   }
   crypto_kdf_derive_from_key(out.key_to_guest.data(), out.key_to_guest.size(), KDF_KEY_TO_GUEST,
                              KDF_CONTEXT, master);
   crypto_kdf_derive_from_key(out.key_to_host.data(), out.key_to_host.size(), KDF_KEY_TO_HOST,
                              KDF_CONTEXT, master);
   out.topic_to_guest = topic_from(master, KDF_TOPIC_TO_GUEST);
   out.topic_to_host = topic_from(master, KDF_TOPIC_TO_HOST);
   // The subkeys are drawn by now, so the master need not stay on the stack.
   sodium_memzero(master, sizeof master);
   why.clear();
   return true;
}

Sealer::Sealer(const RoomSecrets &secrets, RelayWay way) : key_(secrets.key(way)), way_(way)
{
   if (sodium_init() < 0) {
      // Without the generator no epoch can be drawn; a key of zeros seals
      // records that the other side never opens, so nothing leaks.
      key_.fill(0);
      epoch_.fill(0);
      return;
   }
   randombytes_buf(epoch_.data(), epoch_.size());
}

Sealer::~Sealer()
{
   sodium_memzero(key_.data(), key_.size());
}

std::string Sealer::seal(const std::string &plain)
{
   unsigned char nonce[SEAL_NONCE_BYTES];
   std::memcpy(nonce, epoch_.data(), epoch_.size());
   // The number is taken before the record is built, so the first record carries 0 and
   // next_counter() names the one to come.
   std::uint64_t counter = counter_++;
   // Writes the counter with its highest byte first: 258 ends in the bytes 1 and 2, and
   // open_sealed rebuilds it as 1 * 256 + 2.
   for (int i = 0; i < 8; i++)
      nonce[SEAL_EPOCH_BYTES + i] = static_cast<unsigned char>(counter >> (56 - 8 * i));
   unsigned char ad[2];
   additional_data(ad, way_);

   // The overhead is 1 + 24 + 16 = 41 bytes, so a plain text of 5 bytes makes a record of 46.
   // Plain text above SEAL_MAX_PLAIN makes a record that open_sealed refuses.
   std::string record(SEAL_OVERHEAD + plain.size(), '\0');
   auto *out = reinterpret_cast<unsigned char *>(&record[0]);
   out[0] = SEAL_VERSION;
   std::memcpy(out + 1, nonce, sizeof nonce);
   unsigned long long sealed_length = 0;
   crypto_aead_xchacha20poly1305_ietf_encrypt(
      out + 1 + SEAL_NONCE_BYTES, &sealed_length, reinterpret_cast<const unsigned char *>(plain.data()),
      plain.size(), ad, sizeof ad, nullptr, nonce, key_.data());
   record.resize(1 + SEAL_NONCE_BYTES + sealed_length);
   return record;
}

bool open_sealed(const RoomSecrets &secrets, RelayWay way, const std::string &record, OpenedRecord &out)
{
   // The lower bound also keeps the subtraction below from wrapping round; a record of exactly 41
   // bytes carries an empty text.
   if (record.size() < static_cast<std::size_t>(SEAL_OVERHEAD) ||
       record.size() > static_cast<std::size_t>(SEAL_MAX_RECORD))
      return false;
   const auto *in = reinterpret_cast<const unsigned char *>(record.data());
   if (in[0] != SEAL_VERSION) return false;
   const unsigned char *nonce = in + 1;
   unsigned char ad[2];
   additional_data(ad, way);

   std::string plain(record.size() - SEAL_OVERHEAD, '\0');
   unsigned long long plain_length = 0;
   // Nothing is written to `out` until the tag has been checked, so a refused record leaves it as
   // it was.
   if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char *>(&plain[0]), &plain_length, nullptr, nonce + SEAL_NONCE_BYTES,
          record.size() - 1 - SEAL_NONCE_BYTES, ad, sizeof ad, nonce, secrets.key(way).data()) != 0)
      return false;
   plain.resize(plain_length);
   std::memcpy(out.sender.data(), nonce, SEAL_EPOCH_BYTES);
   out.counter = 0;
   for (int i = 0; i < 8; i++) out.counter = (out.counter << 8) | nonce[SEAL_EPOCH_BYTES + i];
   out.plain = std::move(plain);
   return true;
}

bool ReplayGuard::accept(const OpenedRecord &record)
{
   if (!follows(record.sender)) return false;
   // Gaps are allowed, since a lost record must not block later ones: after 0, 1 and 5, a 3 or a
   // second 5 is refused and 6 passes. Without fresh_, the first counter of 0 would not be above
   // last_ and would be refused.
   if (!fresh_ && record.counter <= last_) return false;
   fresh_ = false;
   last_ = record.counter;
   return true;
}
