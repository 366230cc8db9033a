/*
 * Passes each call on to the model instance; Init and Release also mark the slot inactive.
 */
#include "gameplay/capsule.h"

void Capsule::Init() {
    state = 0;
    instance.Init();
}

void Capsule::Load(const char* path) {
    instance.Load(path);
}

void Capsule::Release() {
    instance.Release();
    state = 0;
}
