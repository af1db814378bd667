/*
 * Hooks append "id:Hook" to the journal through Note, so recorders sharing one journal show their
 * order across objects.
 */
#pragma once
// A behaviour that writes each hook it receives into a shared journal, for order tests.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace testing_support {

using Journal = std::vector<std::string>;

class Recorder : public platform::Behaviour {
 public:
  // Not owned. It must outlive the recorder, because OnDestroy also writes to it.
  Journal* journal = nullptr;
  std::string id;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const std::string& what) {
    if (journal) journal->push_back(id + ":" + what);
  }
};

inline Recorder& AddRecorder(platform::GameObject& o, Journal& j, std::string id, bool enabled = true) {
  auto& r = o.AddComponent<Recorder>();
  // Set after AddComponent returns, so hooks run inside that call go unrecorded, while those
  // caused by the SetEnabled below are noted.
  r.journal = &j;
  r.id = std::move(id);
  if (!enabled) r.SetEnabled(false);
  return r;
}

}  // namespace testing_support
