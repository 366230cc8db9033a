#pragma once
// A text summary of a running game for replay goldens: one line per call with the screen, the
// play state a player sees on the display (score, lives, wave, power level) and a hash of the
// whole state of play (every alien, shot, capsule and rock shield, the ship and the fade), so two
// runs that drift apart anywhere differ in their summaries.

#include <cstdint>
#include <string>

class GameSummary {
public:
    // FNV-1a over the state of play and the front end's screen.
    static uint64_t StateHash();
    // "frame <n> screen <s> play <0|1> mode <m> wave <w> score <s> lives <l> power <p> hash <h>\n"
    static std::string Line(int frame);
};
