/*
 * Forwards a shot's life cycle to its model instance and draws only in the flying state.
 */
#include "render/shot.h"

#include "scene/model.h"

void Shot::Init() {
    state = ShotIdle;
    instance.Init();
}

bool Shot::Load(const char* path) {
    return instance.Load(path);
}

void Shot::Release() {
    instance.Release();
}

void Shot::Draw() {
    if (state == ShotFlying) instance.Draw();
}

void Shot::Reset() {
    state = ShotIdle;
    // Before Load there is no model to change.
    if (instance.model) instance.model->materialIndex = 1;
}
