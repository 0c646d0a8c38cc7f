#pragma once
// Objects that live for the whole run, and the instancers that make sure
// there is exactly one of each whichever scene is opened first.
//
// DDOL: the first one keeps its object across scene loads; a later one
// destroys its own object at once, before anything else on it wakes (add it
// first). PersistentObject keeps its object across scene loads from before
// its first frame. The instancers run once, when created, and then destroy
// their own object. Templates are prefabs; copies belong to the active scene
// until their persistent behaviour moves them.
#include <string>

#include "platform/core/engine.h"

namespace cloudhop {

class DDOL : public engine::Behaviour {
 public:
  static DDOL* Instance();

 protected:
  void Awake() override;
};

class PersistentObject : public engine::Behaviour {
 protected:
  void Start() override;
};

struct PersistentObjectInstancerSettings {
  engine::Prefab persistentObject;  // builds an object carrying a PersistentObject
};

class PersistentObjectInstancer : public engine::Behaviour, public PersistentObjectInstancerSettings {
 public:
  PersistentObjectInstancer() = default;
  explicit PersistentObjectInstancer(PersistentObjectInstancerSettings settings)
      : PersistentObjectInstancerSettings(std::move(settings)) {}

  // A new copy of the template; nullptr (with a warning) when it carries no PersistentObject.
  PersistentObject* InstantiatePersistentObject();
  // Destroys the stored persistent behaviour (not its object) and forgets it.
  void DestroyPersistentObject();
  PersistentObject* instancedPersistentObject() const { return instancedPersistentObject_.get(); }

 protected:
  void Awake() override;

 private:
  engine::Handle<PersistentObject> instancedPersistentObject_;
};

// Marks an object whose name is unique in the run.
class UniqueNamedObject : public engine::Behaviour {};

struct UniqueNamedObjectInstancerSettings {
  engine::Prefab uniqueNamedObject;  // builds an object carrying a UniqueNamedObject
  std::string templateName;          // the template object's name: the copy gets exactly this
};

class UniqueNamedObjectInstancer : public engine::Behaviour, public UniqueNamedObjectInstancerSettings {
 public:
  UniqueNamedObjectInstancer() = default;
  explicit UniqueNamedObjectInstancer(UniqueNamedObjectInstancerSettings settings)
      : UniqueNamedObjectInstancerSettings(std::move(settings)) {}

 protected:
  void Awake() override;
};

}  // namespace cloudhop
