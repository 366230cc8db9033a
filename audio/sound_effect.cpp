#include "audio/sound_effect.h"

#include "audio/sound_globals.h"
#include "platform/riff/riff_file.h"
#include "platform/sound/sound_output.h"

void SoundEffect::Init() {
    Release();
    riffChunk = RiffChunk();
    dataChunk = RiffChunk();
}

void SoundEffect::Load(const char* path) {
    Release();
    SoundOutput* output = GlobalSoundDevice.Output();
    if (!output) return;  // silent game: the file is not even read

    RiffFile* file = nullptr;
    if (WavFileReader::Open(path, &file, &format, &riffChunk) != kWavOk) return;
    // Everything below leaves through here: the file is closed and a failed load leaves nothing.
    bool loaded = false;
    if (WavFileReader::StartData(file, &dataChunk, &riffChunk) == kWavOk) {
        description = SoundBufferDescription{sizeof description, kSoundBufferStatic, dataChunk.size, 0,
                                             WaveFormatOf(format)};
        if (output->CreateSoundBuffer(&description, &buffer) >= 0) {
            void* samples = nullptr;
            uint32_t length = 0;
            if (buffer->Lock(0, 0, &samples, &length, nullptr, nullptr, kSoundLockEntireBuffer) >= 0) {
                uint32_t read = 0;
                // A file that ends inside its data chunk would leave the rest of the buffer as noise.
                loaded = WavFileReader::ReadData(file, length, static_cast<uint8_t*>(samples), &dataChunk, &read) ==
                             kWavOk &&
                         read == length;
                buffer->Unlock(samples, length, nullptr, 0);
            }
        }
    }
    RiffClose(file, 0);
    if (!loaded) Release();
}

void SoundEffect::Play() {
    if (!buffer) return;
    buffer->SetCurrentPosition(0);
    buffer->Play(0, 0, 0);
}

void SoundEffect::Release() {
    if (buffer) {
        buffer->Release();
        buffer = nullptr;
    }
    format.reset();
    description = SoundBufferDescription{};  // it pointed at the format
}
