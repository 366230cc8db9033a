/*
 * Turns text into samples by having an external speech program write a temporary WAVE file and
 * reading that file back. Render drives the steps in order: create the file, run the program, read
 * the bytes, delete the file, decode the first channel, trim its quiet ends and resample to
 * kSoundRate. The helpers share no state and hand whole vectors on to the next step. The caller's
 * buffer is assigned only after the last check, so a failed step leaves it as it was.
 */
#include "content/sound/spoken_line.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

extern char** environ;

namespace {
// The top byte is widened to unsigned before its shift, because as a promoted int a value of 128
// or more would run into the sign bit.
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Runs the program with its output going to nowhere; true when it ran and exited with 0.
bool Run(const char* program, char* const argv[]) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These redirections take effect in the child alone; this process keeps its own stdout and
    // stderr.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR waits again; another
    // error counts as failure.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    // A program ended by a signal has no exit code and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened gives an empty vector, which DecodeWave then refuses as too short.
std::vector<uint8_t> ReadAll(const char* path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path, "rb")) {
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

// The first channel of a 16-bit PCM RIFF/WAVE image as floats, and its rate; false otherwise. A
// data chunk that claims more than the file holds (as streamed output may) is cut at the file's end.
bool DecodeWave(const std::vector<uint8_t>& file, std::vector<float>& samples, int& rate) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0, format = 0;
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const uint8_t* chunk = file.data() + at;
        const size_t size = Get32(chunk + 4);
        // The loop condition guarantees at + 8 fits in the file, so the subtraction cannot wrap.
        // In a 1000-byte file, a data chunk at 36 claiming 4 GB is cut to 956 bytes.
        const size_t available = std::min(size, file.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            format = Get16(chunk + 8);
            channels = Get16(chunk + 10);
            rate = static_cast<int>(Get32(chunk + 12));
            bits = Get16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The format chunk has to come first: until one is read, format is still 0 and the
            // data is refused.
            if (format != 1 || bits != 16 || channels < 1 || rate < 8000 || rate > 192000) return false;
            const size_t frameBytes = 2 * static_cast<size_t>(channels);
            samples.clear();
            // Steps over whole frames but reads only the first channel's two bytes; an incomplete
            // last frame is dropped.
            for (size_t i = 0; i + frameBytes <= available; i += frameBytes)
                samples.push_back(static_cast<int16_t>(Get16(chunk + 8 + i)) / 32768.0f);
            return !samples.empty();
        }
        // Chunks are padded to an even length, so one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

// Windowed-sinc interpolation from `rate` to kSoundRate (16 taps, Hann window), band-limited to
// the lower of the two Nyquist frequencies.
std::vector<float> Resample(const std::vector<float>& in, int rate) {
    // Input samples per output sample: 22050 Hz gives 0.5 and a cutoff of 1, while 88200 Hz gives
    // 2 and a cutoff of 0.5.
    const double ratio = static_cast<double>(rate) / kSoundRate;
    const double cutoff = std::min(1.0, 1.0 / ratio);
    const int halfTaps = 8;
    const size_t outCount = static_cast<size_t>(in.size() / ratio);
    std::vector<float> out(outCount);
    for (size_t j = 0; j < outCount; ++j) {
        const double x = j * ratio;
        const long centre = static_cast<long>(std::floor(x));
        double sum = 0.0;
        // Covers 8 input samples on each side of x. The window falls to zero at a distance of 8,
        // so samples enter and leave the sum smoothly; those outside the input count as silence.
        for (long k = centre - halfTaps + 1; k <= centre + halfTaps; ++k) {
            if (k < 0 || k >= static_cast<long>(in.size())) continue;
            const double d = x - k;
            const double arg = std::numbers::pi * d * cutoff;
            // When x lands on an input sample this would be 0 / 0, so the limit value 1 is used.
            const double sinc = std::fabs(arg) < 1e-9 ? 1.0 : std::sin(arg) / arg;
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * d / halfTaps);
            // A lower cutoff widens the sinc, and multiplying by cutoff brings the gain back to
            // about one.
            sum += in[static_cast<size_t>(k)] * sinc * cutoff * window;
        }
        out[j] = static_cast<float>(sum);
    }
    return out;
}
}  // namespace

bool SpokenLine::Render(const char* program, const char* text, SynthBuffer& out) {
    if (!program || !text) return false;
    char path[] = "/tmp/quorvik-speech-XXXXXX";
    // mkstemp writes the unique name into path, which therefore has to be a writable array. The
    // program opens the file by name, so the descriptor is not needed.
    const int fd = mkstemp(path);
    if (fd < 0) return false;
    close(fd);
    // A steady, slightly low voice that reads well over the game's effects.
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>("-v"), const_cast<char*>("en"),
                          const_cast<char*>("-s"), const_cast<char*>("140"), const_cast<char*>("-p"),
                          const_cast<char*>("35"), const_cast<char*>("-w"), path, const_cast<char*>(text),
                          nullptr};
    const bool ran = Run(program, argv);
    const std::vector<uint8_t> file = ran ? ReadAll(path) : std::vector<uint8_t>();
    // Deleted before the result is judged, so failed runs leave no file behind either.
    unlink(path);
    std::vector<float> samples;
    int rate = 0;
    if (!ran || !DecodeWave(file, samples, rate)) return false;

    // Trim the silence the synthesizer leaves around the words.
    size_t first = 0, last = samples.size();
    while (first < last && std::fabs(samples[first]) < 0.004f) ++first;
    while (last > first && std::fabs(samples[last - 1]) < 0.004f) --last;
    // An all-quiet recording ends here too, since trimming leaves first equal to last.
    if (last - first < static_cast<size_t>(rate / 10)) return false;  // under 0.1 s: no real speech
    const std::vector<float> speech = Resample(std::vector<float>(samples.begin() + first, samples.begin() + last), rate);
    out = SynthBuffer(static_cast<double>(speech.size()) / kSoundRate);
    for (size_t i = 0; i < out.Size() && i < speech.size(); ++i) out[i] = speech[i];
    return true;
}
