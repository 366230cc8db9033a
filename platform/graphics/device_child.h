#pragma once
// What every object a display device creates (surface, clipper, render device, vertex buffer)
// shares: counted references, and a place in its display's list of live objects of its kind, so
// that the display can free whatever is still alive when its own last reference goes.
//
// A kind derives from DeviceChild<Kind> and is created by its display, which links it into a
// DeviceChildList<Kind>. The last Release frees the object as the kind it is, without virtual
// calls: first Kind::DropHeld (a kind that holds references on other objects declares its own,
// hiding the empty one here, and makes DeviceChild<Kind> a friend when it is private), then the
// object leaves its list and its memory goes back through the tracked release.

#include <cstdint>

#include "diag/owned.h"

class DisplayDevice;
template <class T>
class DeviceChildList;

template <class T>
class DeviceChild {
public:
    DeviceChild(const DeviceChild&) = delete;
    DeviceChild& operator=(const DeviceChild&) = delete;

    uint32_t AddRef() { return ++references_; }
    // Drops one reference; the last one frees the object (see above). Returns the references
    // left; 0, doing nothing, on an object whose count is already 0.
    uint32_t Release() {
        if (references_ == 0) return 0;
        if (--references_ > 0) return references_;
        T* self = static_cast<T*>(this);
        self->DropHeld();
        if (list_) list_->Remove(self);
        TrackedDelete{}(self);
        return 0;
    }
    // The display that created this object; nullptr for one no display has linked.
    DisplayDevice* Display() const { return display_; }

protected:
    DeviceChild() = default;
    ~DeviceChild() = default;
    void DropHeld() {}

private:
    friend class DeviceChildList<T>;
    DisplayDevice* display_ = nullptr;
    DeviceChildList<T>* list_ = nullptr;
    T* next_ = nullptr;       // newer objects come first
    T* previous_ = nullptr;
    uint32_t references_ = 1;
};

// Gives up the reference `held` stands for (nothing when it is nullptr). The holder forgets the
// object before releasing it, so whatever that release sets off finds the holder empty.
template <class T>
void DropReference(T*& held) {
    if (T* object = held) {
        held = nullptr;
        object->Release();
    }
}

// A display's live objects of one kind, newest first.
template <class T>
class DeviceChildList {
public:
    DeviceChildList() = default;
    DeviceChildList(const DeviceChildList&) = delete;
    DeviceChildList& operator=(const DeviceChildList&) = delete;

    // Takes a newly created object in: it belongs to `display` from now on and leaves this list
    // when it is freed.
    void Add(T* child, DisplayDevice* display) {
        DeviceChild<T>& links = *child;
        links.display_ = display;
        links.list_ = this;
        links.previous_ = nullptr;
        links.next_ = head_;
        if (head_) static_cast<DeviceChild<T>&>(*head_).previous_ = child;
        head_ = child;
    }

    // Calls `visit(T&)` for every live object, newest first; `visit` must free none of them.
    template <class Visit>
    void ForEach(Visit visit) const {
        for (T* child = head_; child; child = static_cast<DeviceChild<T>&>(*child).next_) visit(*child);
    }

    // Frees every object still alive, whatever its references, without running its DropHeld:
    // for a display going away, whose objects all go at once. The caller first drops or cuts what
    // they hold on each other.
    void FreeAll() {
        while (head_) {
            T* child = head_;
            Remove(child);
            TrackedDelete{}(child);
        }
    }

private:
    friend class DeviceChild<T>;

    void Remove(T* child) {
        DeviceChild<T>& links = *child;
        if (links.previous_) static_cast<DeviceChild<T>&>(*links.previous_).next_ = links.next_;
        else if (head_ == child) head_ = links.next_;
        if (links.next_) static_cast<DeviceChild<T>&>(*links.next_).previous_ = links.previous_;
        links.next_ = links.previous_ = nullptr;
        links.list_ = nullptr;
    }

    T* head_ = nullptr;
};
