#pragma once
// The formation's frame: the march with its edge test and speed, the squash-and-stretch pulse,
// the bob, the fly-in, the resolution of hits, the dives and the formation's fire, and the end of
// a cleared wave.

void UpdateAliens();
// The march speed with `aliensLeft` of the wave's aliens left: it rises linearly as they die.
float MarchSpeed(unsigned aliensLeft);
