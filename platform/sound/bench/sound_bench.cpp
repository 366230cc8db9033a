// One audio callback's worth of mixing (512 frames) with the game's 22 effects all playing, in
// the formats a sound pack mixes: 8-bit mono 22050 Hz, 16-bit mono 22050 Hz, 16-bit stereo 44100 Hz.
// The callback has 11.6 ms; mixing must take a small part of it.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sound/headless/headless_sound.h"
#include "platform/sound/sound_output.h"

static void MixTwentyTwoEffects(benchmark::State& state) {
    SoundOutput* output = nullptr;
    if (CreateSoundOutput(nullptr, &output) < 0) {
        state.SkipWithError("no sound output");
        return;
    }
    const WaveFormat formats[] = {
        {kWaveFormatPcm, 1, 22050, 22050, 1, 8, 0},
        {kWaveFormatPcm, 1, 22050, 44100, 2, 16, 0},
        {kWaveFormatPcm, 2, 44100, 176400, 4, 16, 0},
    };
    std::vector<SoundBuffer*> buffers;
    for (int i = 0; i < 22; ++i) {
        const WaveFormat& format = formats[i % 3];
        SoundBufferDescription description{sizeof description, kSoundBufferStatic, 4u << 20, 0, &format};
        SoundBuffer* buffer = nullptr;
        output->CreateSoundBuffer(&description, &buffer);
        buffers.push_back(buffer);
    }
    for (auto _ : state) {
        for (SoundBuffer* buffer : buffers) {
            uint32_t status = 0;
            buffer->GetStatus(&status);
            if (!(status & kSoundStatusPlaying)) buffer->Play(0, 0, 0);
        }
        benchmark::DoNotOptimize(HeadlessSound::Mix(512));
    }
    output->Release();
}
BENCHMARK(MixTwentyTwoEffects);

BENCHMARK_MAIN();
