#include "scene/model_registry.h"

#include <cstring>

void ModelRegistry::Init() {
    Release();
}

Model* ModelRegistry::Find(const char* path) {
    return models.FindFirst([path](const Model& model) { return std::strcmp(model.name, path) == 0; });
}

Model* ModelRegistry::Create(const char* path) {
    Owned<Model> model = MakeOwned<Model>();
    if (!model) return nullptr;
    Model* created = model.get();
    if (!models.Add(std::move(model))) return nullptr;
    created->Init();
    created->Build(path);
    return created;
}

void ModelRegistry::Release() {
    models.ForEach([](Model& model) { model.ReleaseBuffers(); });
    models.Release();
}
