// Every model of the game with its textures, and the billboards.
#include "content/art/data_folders.h"
#include "content/art/model_set.h"
#include "content/generators.h"

bool GenerateModels() {
    if (!MakeDataFolder(kModelsFolder) || !MakeDataFolder(kTexturesFolder)) return false;
    bool ok = WriteShipModels();
    ok = WriteAlienModels() && ok;
    ok = WriteSceneryModels() && ok;
    ok = WriteBillboards() && ok;
    return ok;
}
