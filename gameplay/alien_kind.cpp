/*
 * Holds the fixed table of alien kinds and turns a one-based cell value into its entry.
 */
#include "gameplay/alien_kind.h"

const AlienKind AlienKinds[kAlienKindCount] = {
    {"Data/models\\squid.vlf", 0.5f, 1, 10},
    {"Data/models\\face.vlf", 0.5f, 2, 20},
    {"Data/models\\legs.vlf", 0.9f, 1, 30},
    {"Data/models\\scorpion.vlf", 0.9f, 2, 40},
    {"Data/models\\octo.vlf", 0.5f, 1, 50},
};

const AlienKind* FindAlienKind(uint32_t cell) {
    if (cell < 1 || cell > kAlienKindCount) return nullptr;
    // Cell 1 gives entry 0.
    return &AlienKinds[cell - 1];
}
