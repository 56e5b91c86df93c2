// The sounds: decaying partials mixed with our own sine.
#include "tools/assets/sounds.h"

#include <tuple>

namespace gen_assets {

namespace {

constexpr int sample_rate = 22050;
constexpr double pi = 3.14159265358979323846;

// sin(x) by its Taylor series after folding x into [-pi/2, pi/2]: plain
// arithmetic, the same everywhere (error below 1e-9, far under 16 bits).
double own_sin(double x)
{
   const double two_pi = 2.0 * pi;
   long turns = static_cast<long>(x / two_pi);
   x -= static_cast<double>(turns) * two_pi;
   if (x > pi)
      x -= two_pi;
   if (x < -pi)
      x += two_pi;
   if (x > pi / 2)
      x = pi - x;
   if (x < -pi / 2)
      x = -pi - x;
   double x2 = x * x, term = x, sum = x;
   for (int n = 1; n <= 9; n++) {
      term *= -x2 / static_cast<double>((2 * n) * (2 * n + 1));
      sum += term;
   }
   return sum;
}

// One decaying partial: amplitude, frequency, start time and the factor the
// amplitude is multiplied by every sample (so no exp() is needed).
struct Partial {
   double amplitude, frequency, start, decay_per_sample;
};

// Mixes partials into 16-bit samples over `seconds`, with a short attack
// against clicks and a fade to silence over the last `fade` seconds.
std::vector<std::int16_t> mix(const std::vector<Partial> &partials, double seconds,
                                     double attack, double fade)
{
   const int n = static_cast<int>(seconds * sample_rate);
   const int attack_n = static_cast<int>(attack * sample_rate);
   const int fade_n = static_cast<int>(fade * sample_rate);
   std::vector<double> level(partials.size(), 0.0);
   std::vector<std::int16_t> out(static_cast<std::size_t>(n));
   for (int i = 0; i < n; i++) {
      double t = static_cast<double>(i) / sample_rate;
      double v = 0.0;
      for (std::size_t p = 0; p < partials.size(); p++) {
         const Partial &q = partials[p];
         int since = i - static_cast<int>(q.start * sample_rate);
         if (since < 0)
            continue;
         if (since == 0)
            level[p] = q.amplitude;
         double env = level[p];
         if (since < attack_n)
            env *= static_cast<double>(since) / attack_n;
         v += env * own_sin(2.0 * pi * q.frequency * (t - q.start));
         level[p] *= q.decay_per_sample;
      }
      if (i >= n - fade_n)
         v *= static_cast<double>(n - 1 - i) / fade_n;
      double s = v * 32767.0;
      s = s < 0 ? s - 0.5 : s + 0.5;   // round half away from zero
      if (s > 32767.0)
         s = 32767.0;
      if (s < -32767.0)
         s = -32767.0;
      out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(s);
   }
   return out;
}

// Per-sample factors for amplitude halving times (1 / 2^(1 / (t * rate))),
// written out so no pow() runs: 22050 Hz.
constexpr double halves_in_40ms = 0.9992144275666204;
constexpr double halves_in_60ms = 0.9994762164511234;
constexpr double halves_in_90ms = 0.999650780477072;
constexpr double halves_in_8ms = 0.9960783042275304;
constexpr double halves_in_5ms = 0.993732672884396;

} // namespace

// A flagged mine: a bright two-stroke chime, E6 then B6, each a bell-like
// stack of partials whose upper ones die first.
std::vector<std::int16_t> mine_sound()
{
   std::vector<Partial> p;
   for (auto [f, start, gain] : {std::tuple<double, double, double>{1318.51, 0.0, 1.0},
                                 {1975.53, 0.075, 0.85}}) {
      p.push_back({0.36 * gain, f, start, halves_in_90ms});
      p.push_back({0.14 * gain, f * 2.0, start, halves_in_60ms});
      p.push_back({0.07 * gain, f * 3.0, start, halves_in_40ms});
   }
   return mix(p, 0.42, 0.002, 0.05);
}

// An opened tile: a soft wooden tap, low and over in a few hundredths of a
// second.
std::vector<std::int16_t> block_sound()
{
   std::vector<Partial> p = {
      {0.40, 520.0, 0.0, halves_in_8ms},
      {0.15, 1180.0, 0.0, halves_in_5ms},
      {0.06, 2430.0, 0.0, halves_in_5ms},
   };
   return mix(p, 0.09, 0.0015, 0.02);
}

std::string wav_file(const std::vector<std::int16_t> &samples)
{
   std::string s;
   auto u16 = [&s](int v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>((v >> 8) & 0xFF); };
   auto u32 = [&u16](std::uint32_t v) { u16(static_cast<int>(v & 0xFFFF)); u16(static_cast<int>(v >> 16)); };
   const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
   s += "RIFF";
   u32(36 + data_bytes);
   s += "WAVEfmt ";
   u32(16);
   u16(1);                    // PCM
   u16(1);                    // mono
   u32(sample_rate);
   u32(sample_rate * 2);      // bytes per second
   u16(2);                    // bytes per frame
   u16(16);                   // bits per sample
   s += "data";
   u32(data_bytes);
   for (std::int16_t v : samples)
      u16(static_cast<std::uint16_t>(v));
   return s;
}

} // namespace gen_assets
