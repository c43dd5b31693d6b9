#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Encoding.h"
#include "Mp3Encoder.h"
#include "game/services/AssetNames.h"

namespace assetgen {

namespace {

constexpr double kRate = Mp3Encoder::kSampleRate;
constexpr double kTau = 6.283185307179586;

// A fixed-seed xorshift noise source: the same hiss on every build.
class Noise {
  public:
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 4294967295.0 * 2.0 - 1.0);
    }

  private:
    std::uint32_t state_ = 0x9e3779b9u;
};

double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A mix buffer; with `wrap` set, whatever runs past the end continues at the start, so the
// buffer loops without a seam.
struct Buffer {
    std::vector<float> s;
    bool wrap = false;

    explicit Buffer(double seconds, bool loops = false)
        : s(static_cast<size_t>(seconds * kRate)), wrap(loops) {}

    void add(long i, double v) {
        const long n = static_cast<long>(s.size());
        if (wrap) {
            i = ((i % n) + n) % n;
        } else if (i < 0 || i >= n) {
            return;
        }
        s[static_cast<size_t>(i)] += static_cast<float>(v);
    }
};

// One voice: a sum of harmonics with a gliding pitch, an attack and an exponential decay,
// plus a short release so nothing ends on a click.
struct Voice {
    double f0 = 440;
    double f1 = 440;  // pitch at the end (glide)
    double amp = 0.2;
    double attack = 0.005;  // seconds
    double decay = 0.3;     // seconds for the level to fall by e; 0 = hold
    double length = 0.3;    // seconds before the release
    double release = 0.02;  // seconds
    std::vector<double> harmonics{1.0};
    double vibrato = 0;  // depth in semitones
    double detune = 0;   // second copy this many semitones apart (chorus)
};

void play(Buffer& b, double start, const Voice& v) {
    const long first = static_cast<long>(start * kRate);
    const long count = static_cast<long>((v.length + v.release) * kRate);
    double phase = 0;
    double phase2 = 0;
    for (long k = 0; k < count; ++k) {
        const double t = k / kRate;
        const double u = std::min(1.0, t / std::max(v.length, 1e-6));
        double f = v.f0 * std::pow(v.f1 / v.f0, u);
        if (v.vibrato != 0) {
            f *= std::pow(2.0, v.vibrato * std::sin(kTau * 5.5 * t) / 12.0);
        }
        phase += kTau * f / kRate;
        phase2 += kTau * f * std::pow(2.0, v.detune / 12.0) / kRate;
        double env = std::min(1.0, t / std::max(v.attack, 1e-6));
        if (v.decay > 0) {
            env *= std::exp(-t / v.decay);
        }
        if (t > v.length) {
            env *= std::max(0.0, 1.0 - (t - v.length) / v.release);
        }
        double wave = 0;
        for (size_t h = 0; h < v.harmonics.size(); ++h) {
            wave += v.harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
            if (v.detune != 0) {
                wave += v.harmonics[h] * std::sin(phase2 * static_cast<double>(h + 1));
            }
        }
        if (v.detune != 0) {
            wave *= 0.5;
        }
        b.add(first + k, v.amp * env * wave);
    }
}

// Band-limited-ish noise burst: white noise through a one-pole low-pass whose cutoff glides.
void hiss(Buffer& b, Noise& noise, double start, double length, double amp, double cutoff0,
          double cutoff1, double decay, bool highPass = false) {
    const long first = static_cast<long>(start * kRate);
    const long count = static_cast<long>(length * kRate);
    double low = 0;
    for (long k = 0; k < count; ++k) {
        const double t = k / kRate;
        const double cutoff = cutoff0 * std::pow(cutoff1 / cutoff0, t / length);
        const double a = 1.0 - std::exp(-kTau * cutoff / kRate);
        const double x = noise.next();
        low += a * (x - low);
        const double y = highPass ? x - low : low;
        const double env =
            std::exp(-t / decay) * std::min(1.0, t / 0.002) * std::min(1.0, (length - t) / 0.01);
        b.add(first + k, amp * env * y);
    }
}

void normalise(std::vector<float>& s, double peak) {
    float top = 0;
    for (float v : s) {
        top = std::max(top, std::fabs(v));
    }
    if (top > 0) {
        const float k = static_cast<float>(peak / top);
        for (float& v : s) {
            v *= k;
        }
    }
}

// A soft, friendly loop: I-V-vi-IV in C with a pad, a plucked bass, an arpeggio with an echo,
// light percussion and a bell melody in the second half, 90 beats a minute, eight bars. It is mixed
// into a wrapping buffer so the last bar's tails ring into the first and the loop has no seam.
std::vector<float> music() {
    constexpr double kBeat = 60.0 / 90.0;
    constexpr double kBar = 4 * kBeat;
    constexpr int kBars = 8;
    Buffer b(kBars * kBar, true);
    Noise noise;
    // Chord tones (MIDI) per bar, root first.
    const int chords[kBars][4] = {{48, 64, 67, 71}, {43, 62, 67, 71}, {45, 64, 69, 72},
                                  {41, 65, 69, 72}, {48, 64, 67, 72}, {43, 62, 67, 74},
                                  {41, 65, 69, 76}, {43, 65, 67, 74}};
    for (int bar = 0; bar < kBars; ++bar) {
        const double t0 = bar * kBar;
        const int* c = chords[bar];
        // Pad: the three upper tones held over the bar, overlapping into the next.
        for (int i = 1; i < 4; ++i) {
            Voice pad;
            pad.f0 = pad.f1 = midiHz(c[i] - 12);
            pad.amp = 0.05;
            pad.attack = 0.5;
            pad.decay = 0;
            pad.length = kBar;
            pad.release = 0.7;
            pad.harmonics = {1.0, 0.25, 0.08};
            pad.detune = 0.08;
            play(b, t0, pad);
        }
        // Bass: root on beat 1, fifth-ish pickup on the "and" of 2, root on 3.
        const double bassAt[] = {0, 1.5, 2};
        const int bassNote[] = {c[0] - 12, c[0] - 5, c[0] - 12};
        for (int i = 0; i < 3; ++i) {
            Voice bass;
            bass.f0 = bass.f1 = midiHz(bassNote[i]);
            bass.amp = 0.28;
            bass.attack = 0.008;
            bass.decay = 0.45;
            bass.length = i == 1 ? 0.4 : 0.9;
            bass.release = 0.08;
            bass.harmonics = {1.0, 0.35, 0.1};
            play(b, t0 + bassAt[i] * kBeat, bass);
        }
        // Arpeggio in eighths over the chord, an octave up, with a dotted echo.
        const int pattern[8] = {1, 2, 3, 2, 1, 2, 3, 2};
        for (int step = 0; step < 8; ++step) {
            const int note = c[pattern[step]] + (step >= 4 && step % 2 == 0 ? 12 : 0);
            for (int echo = 0; echo < 3; ++echo) {
                Voice arp;
                arp.f0 = arp.f1 = midiHz(note);
                arp.amp = 0.085 * std::pow(0.38, echo);
                arp.attack = 0.004;
                arp.decay = 0.22;
                arp.length = 0.5;
                arp.release = 0.05;
                arp.harmonics = {1.0, 0.0, 0.18, 0.0, 0.05};
                play(b, t0 + step * kBeat / 2 + echo * kBeat * 0.75, arp);
            }
        }
        // Percussion: a soft kick on 1 and 3, a shaker on the off-beats.
        for (int beat = 0; beat < 4; ++beat) {
            if (beat % 2 == 0) {
                Voice kick;
                kick.f0 = 110;
                kick.f1 = 45;
                kick.amp = 0.32;
                kick.attack = 0.002;
                kick.decay = 0.09;
                kick.length = 0.18;
                kick.release = 0.02;
                play(b, t0 + beat * kBeat, kick);
            }
            hiss(b, noise, t0 + (beat + 0.5) * kBeat, 0.07, 0.05, 3000, 3000, 0.025, true);
        }
    }
    // A soft bell melody over the second half answers the first: chord tones in half notes,
    // the last one held into the loop's return.
    const struct {
        double beat;  // from the start of bar 5
        int note;
        double beats;
    } melody[] = {{0, 76, 2}, {2, 79, 2},  {4, 74, 2},  {6, 71, 2},
                  {8, 81, 2}, {10, 77, 2}, {12, 79, 3}, {15, 74, 1}};
    for (const auto& m : melody) {
        Voice bell;
        bell.f0 = bell.f1 = midiHz(m.note);
        bell.amp = 0.075;
        bell.attack = 0.015;
        bell.decay = 0.9;
        bell.length = m.beats * kBeat;
        bell.release = 0.25;
        bell.harmonics = {1.0, 0.0, 0.12, 0.0, 0.04};
        bell.vibrato = 0.08;
        play(b, 4 * kBar + m.beat * kBeat, bell);
    }
    normalise(b.s, 0.72);
    return b.s;
}

Voice blip(double f0, double f1, double length, double amp, double decay) {
    Voice v;
    v.f0 = f0;
    v.f1 = f1;
    v.length = length;
    v.amp = amp;
    v.attack = 0.002;
    v.decay = decay;
    v.release = 0.01;
    v.harmonics = {1.0, 0.2};
    return v;
}

struct Effect {
    const char* name;
    std::vector<float> samples;
};

std::vector<Effect> effects() {
    std::vector<Effect> out;
    Noise noise;
    {
        Buffer b(0.08);
        play(b, 0, blip(1400, 900, 0.06, 0.7, 0.025));
        out.push_back({AssetNames::kClick, b.s});
    }
    {
        Buffer b(0.1);
        play(b, 0, blip(700, 480, 0.08, 0.7, 0.03));
        out.push_back({AssetNames::kClick2, b.s});
    }
    {
        // A two-step "pop" for confirming a choice.
        Buffer b(0.16);
        play(b, 0, blip(660, 880, 0.05, 0.5, 0.03));
        play(b, 0.045, blip(990, 1320, 0.08, 0.55, 0.035));
        out.push_back({AssetNames::kClick3, b.s});
    }
    {
        // Two bright bell notes, the second held.
        Buffer b(0.52);
        Voice a = blip(midiHz(83), midiHz(83), 0.08, 0.45, 0.08);
        a.harmonics = {1.0, 0.0, 0.3, 0.0, 0.1};
        play(b, 0, a);
        Voice c = a;
        c.f0 = c.f1 = midiHz(88);
        c.length = 0.38;
        c.decay = 0.14;
        play(b, 0.07, c);
        out.push_back({AssetNames::kCoinSound, b.s});
    }
    {
        // A woody knock: a falling sine thump with a short tick of noise.
        Buffer b(0.14);
        Voice thump = blip(520, 260, 0.1, 0.6, 0.035);
        thump.harmonics = {1.0, 0.4, 0.15};
        play(b, 0, thump);
        hiss(b, noise, 0, 0.03, 0.25, 6000, 2000, 0.008);
        out.push_back({AssetNames::kBlockSound, b.s});
    }
    {
        // A slow descending phrase with a soft wobble.
        Buffer b(1.6);
        const int notes[] = {67, 64, 60, 55};
        for (int i = 0; i < 4; ++i) {
            Voice v = blip(midiHz(notes[i]), midiHz(notes[i] - (i == 3 ? 1.5 : 0)),
                           i == 3 ? 0.75 : 0.22, 0.42, i == 3 ? 0.5 : 0.2);
            v.harmonics = {1.0, 0.45, 0.2, 0.08};
            v.vibrato = i == 3 ? 0.25 : 0;
            v.release = 0.08;
            play(b, i * 0.22, v);
        }
        out.push_back({AssetNames::kGameOverSound, b.s});
    }
    {
        // A rising major arpeggio topped with a shimmer.
        Buffer b(1.5);
        const int notes[] = {72, 76, 79, 84, 88};
        for (int i = 0; i < 5; ++i) {
            Voice v = blip(midiHz(notes[i]), midiHz(notes[i]), i == 4 ? 0.8 : 0.3, 0.32, 0.25);
            v.harmonics = {1.0, 0.0, 0.25, 0.0, 0.08};
            v.release = 0.1;
            play(b, i * 0.09, v);
        }
        hiss(b, noise, 0.36, 1.0, 0.08, 9000, 9000, 0.35, true);
        out.push_back({AssetNames::kAllClearSound, b.s});
    }
    {
        // A boom: low-passed noise closing down over a sinking sine.
        Buffer b(1.0);
        hiss(b, noise, 0, 0.95, 0.9, 2500, 120, 0.28);
        Voice boom = blip(140, 38, 0.6, 0.7, 0.22);
        play(b, 0, boom);
        out.push_back({AssetNames::kThreeClearSound, b.s});
    }
    {
        Buffer b(0.16);
        Voice v = blip(880, 1760, 0.12, 0.55, 0.06);
        v.harmonics = {1.0, 0.0, 0.2};
        play(b, 0, v);
        out.push_back({AssetNames::kSelectSound, b.s});
    }
    for (Effect& e : out) {
        normalise(e.samples, 0.85);
    }
    return out;
}

}  // namespace

bool writeSounds(const std::string& outDir) {
    bool ok = true;
    auto encodeTo = [&](const std::string& name, const std::vector<float>& samples, int kbps) {
        const Bytes mp3 = Mp3Encoder::encode(samples, kbps);
        if (mp3.empty()) {
            std::fprintf(stderr, "assetgen: error: cannot encode %s\n", name.c_str());
            ok = false;
            return;
        }
        ok = writeFile(outDir + "/" + name, mp3) && ok;
    };
    encodeTo(AssetNames::kMusic, music(), 128);
    for (const Effect& e : effects()) {
        encodeTo(e.name, e.samples, 96);
    }
    return ok;
}

}  // namespace assetgen
