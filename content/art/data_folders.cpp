/*
 * Hands the path to the platform's folder maker and returns its result.
 */
#include "content/art/data_folders.h"

#include "platform/files/data_path.h"

bool MakeDataFolder(const char* dataPath) { return MakeDataFolders(dataPath); }
