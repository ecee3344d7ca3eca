// Writes the end-of-batch sounds: short chimes of a few soft sine notes, 16-bit mono WAV.
// Usage: MakeSounds <success.wav> <error.wav>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Samples per second, used both for the synthesis and for the rate fields of the header.
constexpr int kRate = 22050;

struct Note {
    double frequency;
    double start;     // s
    double duration;  // s
};

// Low byte first, as WAV requires, whatever the byte order of the machine.
void Put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xffff));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool Write(const char* path, const std::vector<Note>& notes, double length)
{
    // 0.6 s gives 13230 samples, and so 26460 data bytes.
    const auto count = static_cast<std::size_t>(length * kRate);
    std::vector<double> mix(count, 0.0);
    const double pi = std::acos(-1.0);
    for (const Note& n : notes) {
        const auto first = static_cast<std::size_t>(n.start * kRate);
        const auto samples = static_cast<std::size_t>(n.duration * kRate);
        // The second bound cuts off a note that would run past the end of the buffer. Overlapping
        // notes are summed.
        for (std::size_t i = 0; i < samples && first + i < count; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double attack = std::min(1.0, t / 0.01);  // no click at the start
            // After 0.35 s a note has fallen to exp(-2.1), about 12 percent.
            const double decay = std::exp(-t * 6.0);
            // The second sine is one octave higher at 30 percent strength.
            const double tone = std::sin(2 * pi * n.frequency * t) + 0.3 * std::sin(4 * pi * n.frequency * t);
            mix[first + i] += 0.35 * attack * decay * tone;
        }
    }
    std::vector<unsigned char> wav;
    const auto dataBytes = static_cast<std::uint32_t>(count * 2);
    for (char c : {'R', 'I', 'F', 'F'}) wav.push_back(static_cast<unsigned char>(c));
    // The RIFF size leaves out its own field and the four bytes before it: 26460 data bytes give
    // 26496.
    Put32(wav, 36 + dataBytes);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) wav.push_back(static_cast<unsigned char>(c));
    Put32(wav, 16);
    Put16(wav, 1);  // PCM
    Put16(wav, 1);  // mono
    Put32(wav, kRate);
    // Bytes per second, followed by bytes per sample frame and bits per sample; all three must
    // change together with the sample format.
    Put32(wav, kRate * 2);
    Put16(wav, 2);
    Put16(wav, 16);
    for (char c : {'d', 'a', 't', 'a'}) wav.push_back(static_cast<unsigned char>(c));
    Put32(wav, dataBytes);
    for (std::size_t i = 0; i < count; ++i) {
        // Fades the last 0.02 s, 441 samples, so that the sound does not stop with a click.
        const double fade = std::min(1.0, static_cast<double>(count - i) / (0.02 * kRate));
        // Summed notes can exceed 1, and the clamp keeps the scaled value within 16 bits.
        const double v = std::max(-1.0, std::min(1.0, mix[i] * fade));
        Put16(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
    }
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
    // fclose comes first in the condition so that the file is closed even after a short write, and
    // its failure counts because buffered data may be written only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// Returns 2 for a wrong argument count and 1 when a file could not be written. If the first sound
// fails, the second is not attempted.
int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    // Rising major triad for success, a falling minor third for an error.
    const bool ok = Write(argv[1], {{523.25, 0.0, 0.35}, {659.25, 0.09, 0.35}, {783.99, 0.18, 0.40}}, 0.6)
        && Write(argv[2], {{440.0, 0.0, 0.30}, {349.23, 0.16, 0.40}}, 0.6);
    return ok ? 0 : 1;
}
