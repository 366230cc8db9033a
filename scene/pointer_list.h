#pragma once
// An ordered list that owns its items: each node holds one item, its neighbours, and keeps the
// order of addition. Items and nodes go back through the tracked release; no release step of the
// item's own is run, so owners release what items hold before releasing the list. A list cannot
// be copied: the copy would own the same items, and the second release would free them again.

#include <cstdint>
#include <type_traits>

#include "diag/owned.h"

template <class T>
struct PointerList {
    struct Node {
        T* item = nullptr;       // owned
        Node* previous = nullptr;
        Node* next = nullptr;
    };

    uint32_t count = 0;
    Node* first = nullptr;
    Node* last = nullptr;

    PointerList() = default;
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;

    // An empty list; whatever the list held is released first.
    void Init() { Release(); }

    // Appends `item` (taking ownership); false, with the item released, when memory runs out.
    bool Add(Owned<T> item) {
        if (!item) return false;
        Owned<Node> node = MakeOwned<Node>();
        if (!node) return false;
        node->item = item.release();
        node->previous = last;
        if (last) last->next = node.get();
        else first = node.get();
        last = node.release();
        ++count;
        return true;
    }

    // When more than one node is left: frees the last node and its item.
    void RemoveLast() {
        if (!last || last == first) return;
        Node* gone = last;
        last = gone->previous;
        last->next = nullptr;
        TrackedDelete{}(gone->item);
        TrackedDelete{}(gone);
        --count;
    }

    // Frees every node and its item, the last first. Harmless when empty.
    void Release() {
        while (last && last != first) RemoveLast();
        if (first) {
            TrackedDelete{}(first->item);
            TrackedDelete{}(first);
        }
        first = last = nullptr;
        count = 0;
    }

    // The first item in list order for which `match(item)` holds, or nullptr.
    template <class Match>
    T* FindFirst(Match match) const {
        for (Node* node = first; node; node = node->next) {
            if (match(*node->item)) return node->item;
        }
        return nullptr;
    }

    // Calls `visit(item)` for every item in list order.
    template <class Visit>
    void ForEach(Visit visit) {
        for (Node* node = first; node; node = node->next) visit(*node->item);
    }
};

static_assert(!std::is_copy_constructible_v<PointerList<int>> && !std::is_copy_assignable_v<PointerList<int>>,
              "a copied list would free its items twice");
