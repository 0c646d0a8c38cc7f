#pragma once
// The two global-instance patterns of the game's services.
//
// ISingleton<T>: found on demand. Reading Instance() with an empty slot (never
// set, or its object destroyed) searches the loaded scenes for the first live
// T and keeps it; with none, it gives nullptr and the next read searches again.
//
// Singleton<T>: registered on creation. A T that is created while the slot is
// empty takes it; Instance() never searches.
//
// Neither keeps its object across scene loads nor destroys a second instance.
//
// LastCreated<T>: the slot of services that take the last one created; it
// reads empty once that one's object is destroyed.
#include "platform/core/engine.h"

namespace cloudhop {

template <class T>
class ISingleton : public engine::Behaviour {
 public:
  static T* Instance() {
    if (T* t = Slot().get()) return t;
    if (!engine::Engine::HasCurrent()) return nullptr;
    T* found = engine::Engine::Current().FindObjectOfType<T>();
    Slot() = found;
    return found;
  }

 private:
  static engine::Handle<T>& Slot() {
    static engine::Handle<T> slot;
    return slot;
  }
};

template <class T>
class Singleton : public engine::Behaviour {
 public:
  static T* Instance() { return static_cast<T*>(Slot().get()); }

 protected:
  Singleton() {
    if (!Slot()) Slot() = engine::Handle<engine::Behaviour>(this);
  }

 private:
  static engine::Handle<engine::Behaviour>& Slot() {
    static engine::Handle<engine::Behaviour> slot;
    return slot;
  }
};

template <class T>
class LastCreated {
 public:
  static T* Get() { return Slot().get(); }
  static void Set(T* instance) { Slot() = instance; }

 private:
  static engine::Handle<T>& Slot() {
    static engine::Handle<T> slot;
    return slot;
  }
};

}  // namespace cloudhop
