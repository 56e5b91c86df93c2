// The computer levels' own random numbers. They never draw from the
// standard generator, which lays the boards and makes "Cpu"'s choices and
// waits, so a game with the old computer alone runs exactly as it always
// has, whatever else plays.
#ifndef TARNOWEN_ENGINE_ENGINE_RANDOM_H
#define TARNOWEN_ENGINE_ENGINE_RANDOM_H

#include <cstdint>

class EngineRandom {
public:
   explicit EngineRandom(std::uint64_t seed = 0x7a72'6e6f'7765'6eULL) : state_(seed) {}

   void seed(std::uint64_t seed) { state_ = seed; }

   // The next 64 bits (splitmix64: small, fast and good enough for play).
   std::uint64_t next()
   {
      std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      return z ^ (z >> 31);
   }

   // A whole number from 0 to count - 1 (0 when count is 0 or less).
   int below(int count)
   {
      if (count <= 0)
         return 0;
      return static_cast<int>(next() % static_cast<std::uint64_t>(count));
   }

   // A number from lo to hi, both included.
   int between(int lo, int hi) { return lo + below(hi - lo + 1); }

   // A real number in [0, 1).
   double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
   std::uint64_t state_;
};

#endif
