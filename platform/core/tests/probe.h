/*
 * Lets a test compare the order of lifecycle calls across objects: probes append "id.Call" lines
 * to one vector, and a filter picks out those of one id. A hook runs after its line is written, so
 * whatever it sets off is journaled after the call that caused it.
 */
#pragma once
// A behaviour that writes each lifecycle call to a shared journal.
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace engine::testing {

using Journal = std::vector<std::string>;

class Probe : public Behaviour {
 public:
  Probe(Journal& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
  std::function<void()> onUpdate;
  std::function<void()> onAwake;
  std::function<void()> onStart;

 protected:
  void Awake() override {
    Note("Awake");
    if (onAwake) onAwake();
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (onStart) onStart();
  }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate();
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) { journal_.push_back(id_ + "." + what); }
  // Not owned: the journal must outlive the probe, so tests declare it before the Engine.
  Journal& journal_;
  std::string id_;
};

// The dot belongs to the prefix: for id "A", "A.Awake" gives "Awake" while "AB.Awake" is left out.
inline Journal Only(const Journal& j, const std::string& id) {
  Journal out;
  for (const auto& line : j)
    if (line.rfind(id + ".", 0) == 0) out.push_back(line.substr(id.size() + 1));
  return out;
}

}  // namespace engine::testing
