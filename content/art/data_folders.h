#pragma once
// The folders of the Data tree, one spelling each on disk. The game names them with other
// capitals too ("Data/models\" and "Data/Models\", "Data\textures\" and "Data\Textures\"); the
// data-path resolver matches those to these folders without regard to case.

inline constexpr const char* kModelsFolder = "Data/Models";
inline constexpr const char* kTexturesFolder = "Data/Textures";
inline constexpr const char* kBillboardsFolder = "Data/billboards";
inline constexpr const char* kFontsFolder = "Data/fonts";
inline constexpr const char* kLensFlaresFolder = "Data/Lens Flares";

// Creates every missing folder along a data path (a folder that exists in another case is
// reused). False, after saying why on stderr, when one cannot be made.
bool MakeDataFolder(const char* dataPath);
