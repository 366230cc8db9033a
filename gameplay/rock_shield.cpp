/*
 * Releases a rock's model and takes the rock out of play.
 */
#include "gameplay/rock_shield.h"

void RockShield::Release() {
    instance.Release();
    active = 0;
}
