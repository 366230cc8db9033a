#pragma once
// Every model of the run, by the path it was built from, in order of creation. Records live until
// shutdown; a model whose last user let it go lingers nameless until the next Create builds in its
// record, so a long session holds no more records than the most models in use at once.

#include "scene/model.h"
#include "scene/pointer_list.h"

struct ModelRegistry {
    PointerList<Model> models;

    // Empty registry.
    void Init();
    // The first model whose name equals `path` exactly (paths are compared as written), or nullptr.
    Model* Find(const char* path);
    // A model built from `path` in the first released record, or else in a new one appended to the
    // registry; nullptr when memory runs out.
    Model* Create(const char* path);
    // Frees every model record with its arrays and buffers; harmless when repeated.
    void Release();
};
