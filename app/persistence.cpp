/*
 * Keeps run-long objects alive and avoids second copies. DDOL guards a single slot, while the
 * instancers search the engine first, one by type and the other by name, and copy their template
 * only when nothing is found.
 */
#include "app/persistence.h"

#include "platform/core/log.h"

namespace cloudhop {
namespace {

engine::Handle<DDOL>& DdolSlot() {
  static engine::Handle<DDOL> slot;
  return slot;
}

}  // namespace

DDOL* DDOL::Instance() { return DdolSlot().get(); }

void DDOL::Awake() {
  if (DdolSlot() && DdolSlot().get() != this) {
    engine::DestroyImmediate(&gameObject());
    return;
  }
  DdolSlot() = this;
  engine::DontDestroyOnLoad(&gameObject());
}

void PersistentObject::Start() { engine::DontDestroyOnLoad(&gameObject()); }

PersistentObject* PersistentObjectInstancer::InstantiatePersistentObject() {
  if (!persistentObject) {
    engine::Log::Warning("persistent-object instancer \"" + gameObject().name() + "\" has no template");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(persistentObject);
  // A missing copy and a copy without the component both end up as nullptr here.
  PersistentObject* persistent = copy ? copy->GetComponent<PersistentObject>() : nullptr;
  if (!persistent)
    engine::Log::Warning("the persistent template of \"" + gameObject().name() + "\" carries no PersistentObject");
  // Stored even when null, so a failed attempt also forgets the earlier object.
  instancedPersistentObject_ = persistent;
  return persistent;
}

void PersistentObjectInstancer::DestroyPersistentObject() {
  if (PersistentObject* persistent = instancedPersistentObject_.get()) engine::Destroy(persistent);
  instancedPersistentObject_.reset();
}

void PersistentObjectInstancer::Awake() {
  // In a later scene this finds the object kept from the first one, and no copy is made.
  instancedPersistentObject_ = gameObject().engine().FindObjectOfType<PersistentObject>(true);
  if (!instancedPersistentObject_) InstantiatePersistentObject();
  engine::Destroy(&gameObject());
}

void UniqueNamedObjectInstancer::Awake() {
  bool found = false;
  for (UniqueNamedObject* unique : gameObject().engine().FindObjectsOfType<UniqueNamedObject>(true))
    if (unique->gameObject().name() == templateName) found = true;
  if (!found && uniqueNamedObject) {
    engine::GameObject* copy = engine::Instantiate(uniqueNamedObject);
    // A copy may destroy itself while waking, as DDOL does when its slot is taken, so it is
    // renamed only if still alive.
    if (copy && copy->alive()) copy->SetName(templateName);
  }
  engine::Destroy(&gameObject());
}

}  // namespace cloudhop
