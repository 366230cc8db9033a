/*
 * Finds models by path and creates them, building in a released record before adding a new one.
 */
#include "scene/model_registry.h"

#include <cstring>

void ModelRegistry::Init() {
    Release();
}

Model* ModelRegistry::Find(const char* path) {
    return models.FindFirst([path](const Model& model) { return std::strcmp(model.name, path) == 0; });
}

Model* ModelRegistry::Create(const char* path) {
    // A freshly built model also has a count of 0, so the empty name is what tells a released
    // record apart.
    Model* released =
        models.FindFirst([](const Model& model) { return model.referenceCount <= 0 && model.name[0] == '\0'; });
    if (released) {
        released->Init();
        released->Build(path);
        return released;
    }
    Owned<Model> model = MakeOwned<Model>();
    if (!model) return nullptr;
    Model* created = model.get();
    if (!models.Add(std::move(model))) return nullptr;
    created->Init();
    created->Build(path);
    return created;
}

void ModelRegistry::Release() {
    // Model holds its buffers as raw pointers, so they must be released before the records go.
    models.ForEach([](Model& model) { model.ReleaseBuffers(); });
    models.Release();
}
