#pragma once
// The input folder of a fuzz target whose reader takes a file: every input is written as one file
// into a folder of the target's own, and the reader runs inside that folder. The fuzzer's working
// folder, which its corpus paths are relative to, is left alone between runs. The folder is in
// memory under /dev/shm where the machine has it (truncating a file on disk costs milliseconds
// per input), else under /tmp, and goes at exit with everything in it.

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

class FuzzInputFolder {
public:
    // Makes the folder for inputs saved as `inputName` (a plain file name such as "input.wav");
    // once, from LLVMFuzzerInitialize. Aborts when it cannot.
    static void Create(const char* inputName) {
        struct stat shm;
        const char* base = stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) ? "/dev/shm" : "/tmp";
        std::snprintf(folder_, sizeof folder_, "%s/quorvik-fuzz-XXXXXX", base);
        input_ = inputName;
        if (!mkdtemp(folder_) || !getcwd(home_, sizeof home_)) std::abort();
        std::atexit(Remove);
    }

    // Calls `prepare()` inside the folder (after Create, for what every input shares: folders,
    // files the input names) and goes back to the fuzzer's folder.
    template <class Prepare>
    static void Within(Prepare prepare) {
        if (chdir(folder_) != 0) std::abort();
        prepare();
        if (chdir(home_) != 0) std::abort();
    }

    // Writes `data` as the input file, then calls `read(inputName)` inside the folder and goes
    // back to the fuzzer's folder.
    template <class Read>
    static void Run(const uint8_t* data, size_t size, Read read) {
        if (chdir(folder_) != 0) std::abort();
        FILE* file = std::fopen(input_, "wb");
        if (!file) std::abort();
        if (size) std::fwrite(data, 1, size, file);
        std::fclose(file);
        read(input_);
        if (chdir(home_) != 0) std::abort();
    }

private:
    // The folder and everything in it: a target may keep files beside its input.
    static void Remove() {
        if (chdir(home_) == 0) nftw(folder_, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
        std::remove(path);
        return 0;
    }

    static inline char home_[4096] = {};
    static inline char folder_[64] = {};
    static inline const char* input_ = "input";
};
