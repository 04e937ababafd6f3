// Makes the game's sound clips: short mono 16-bit WAV files, each built from a few tones,
// sweeps and noise with an envelope. Every run writes the same bytes (the noise comes
// from a fixed-seed generator), so the clips are part of the build, not of the sources.
//
//   unpark_soundsynth OUTPUT_DIR

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;

// A small fixed-seed generator: the same noise on every machine and every run.
class Noise {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
  }

  // The memory of a filter, for signals that need one; starts at rest for each clip.
  double low = 0.0;

 private:
  std::uint64_t state_ = 0x5eed;
};

using Signal = std::function<double(double t, Noise& noise)>;

std::vector<double> Render(double seconds, const Signal& signal) {
  Noise noise;
  std::vector<double> out(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = signal(i / double(kRate), noise);
  return out;
}

// Rises over `attack` seconds, then falls exponentially with time constant `decay`.
double Envelope(double t, double attack, double decay) {
  const double rise = attack > 0.0 ? std::min(t / attack, 1.0) : 1.0;
  return rise * std::exp(-std::max(t - attack, 0.0) / decay);
}

// Fades the last few milliseconds to nothing, so a clip never ends on a click.
double Tail(double t, double length) {
  return std::clamp((length - t) / 0.01, 0.0, 1.0);
}

double Square(double phase) {
  return std::sin(phase) >= 0.0 ? 1.0 : -1.0;
}

// A sine whose frequency slides from `from` to `to` over `length` seconds.
double Sweep(double t, double from, double to, double length) {
  const double k = (to - from) / length;
  return std::sin(kTau * (from * t + 0.5 * k * t * t));
}

double Horn(double t, double length) {
  const double tone = 0.5 * Square(kTau * 392.0 * t) + 0.5 * Square(kTau * 494.0 * t);
  return 0.35 * std::tanh(2.0 * tone) * Envelope(t, 0.01, 10.0) * Tail(t, length);
}

double Note(double t, double start, double frequency) {
  if (t < start) return 0.0;
  const double local = t - start;
  return std::sin(kTau * frequency * local) * Envelope(local, 0.005, 0.18);
}

struct Clip {
  const char* name;
  double seconds;
  Signal signal;
};

std::vector<Clip> Clips() {
  return {
      {"engine", 1.2,
       [](double t, Noise& n) {
         const double f = 70.0 + 40.0 * t;
         const double saw = 2.0 * std::fmod(f * t, 1.0) - 1.0;
         return (0.4 * saw + 0.08 * n.Next()) * Envelope(t, 0.08, 0.9) * Tail(t, 1.2);
       }},
      {"horn_short", 0.25, [](double t, Noise&) { return Horn(t, 0.25); }},
      {"horn_long", 0.8, [](double t, Noise&) { return Horn(t, 0.8); }},
      {"hit", 0.2,
       [](double t, Noise& n) {
         return (0.5 * n.Next() * Envelope(t, 0.0, 0.025) +
                 0.6 * std::sin(kTau * 110.0 * t) * Envelope(t, 0.0, 0.06)) *
                Tail(t, 0.2);
       }},
      {"bounce_in", 0.18,
       [](double t, Noise&) {
         return 0.5 * Sweep(t, 300.0, 700.0, 0.18) * Envelope(t, 0.005, 0.07) * Tail(t, 0.18);
       }},
      {"bounce_out", 0.18,
       [](double t, Noise&) {
         return 0.5 * Sweep(t, 700.0, 300.0, 0.18) * Envelope(t, 0.005, 0.07) * Tail(t, 0.18);
       }},
      {"coin", 0.3,
       [](double t, Noise&) {
         const double f = t < 0.07 ? 988.0 : 1319.0;
         return 0.4 * std::sin(kTau * f * t) * Envelope(t, 0.002, 0.12) * Tail(t, 0.3);
       }},
      {"finish", 0.9,
       [](double t, Noise&) {
         const double notes = Note(t, 0.0, 523.25) + Note(t, 0.12, 659.25) + Note(t, 0.24, 783.99) +
                              Note(t, 0.36, 1046.5);
         return 0.35 * notes * Tail(t, 0.9);
       }},
      {"button", 0.06,
       [](double t, Noise&) {
         return 0.5 * std::sin(kTau * 1500.0 * t) * Envelope(t, 0.001, 0.012) * Tail(t, 0.06);
       }},
      {"jet", 1.0,
       [](double t, Noise& n) {
         // Noise through a one-pole low-pass that opens and closes: a whoosh.
         const double open = 0.05 + 0.25 * std::sin(std::numbers::pi * t);
         n.low += open * (n.Next() - n.low);
         return 0.8 * n.low * Envelope(t, 0.15, 0.5) * Tail(t, 1.0);
       }},
  };
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

std::string Wav(const std::vector<double>& samples) {
  const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  PutU32(out, 36 + data_size);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, kRate);
  PutU32(out, kRate * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  out += "data";
  PutU32(out, data_size);
  for (double s : samples) {
    const double clamped = std::clamp(s, -1.0, 1.0);
    PutU16(out,
           static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767))));
  }
  return out;
}

// Written beside the target and renamed over it, so a build never leaves half a clip.
bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  const std::filesystem::path temporary = file.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: unpark_soundsynth OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  for (const Clip& clip : Clips()) {
    const std::filesystem::path file = dir / (std::string(clip.name) + ".wav");
    if (!WriteFile(file, Wav(Render(clip.seconds, clip.signal)))) {
      std::fprintf(stderr, "error: cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  return 0;
}
