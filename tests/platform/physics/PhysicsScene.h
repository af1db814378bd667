/*
 * Builds small physics worlds for tests and records the trigger hooks that objects in them
 * receive. A Scene owns an engine and adds the physics system to it on construction; its helpers
 * create objects with one collider each, to which a test may add a body or a log. Steps then runs
 * the engine, and the logs append lines to a vector that the test owns.
 */
#pragma once
// A tiny physics scene built in code: an engine with the physics system and object helpers.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

using namespace platform;

inline constexpr float kDt = 0.02f;  // one physics step per frame

/// Writes every trigger hook it receives as "enter:OTHER" or "exit:OTHER" with the step number.
class TriggerLog : public Behaviour {
 public:
  // Borrowed from the test, so the vector must outlive the hooks; while it is null, events are
  // dropped.
  std::vector<std::string>* lines = nullptr;
  std::string id;
  // Read at the moment of the event; without a system the step is written as -1.
  const PhysicsSystem* system = nullptr;
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }

 private:
  // For an id of "van", entering Zone when the step count is 3 gives "van enter:Zone@3".
  void Note(const char* what, Collider& other) {
    if (lines)
      lines->push_back(id + " " + what + ":" + other.gameObject().name() + "@" +
                       std::to_string(system ? system->stepCount() : -1));
  }
};

class Scene {
 public:
  Scene() { system = &engine.AddSystem(std::make_unique<PhysicsSystem>()); }

  // The size is the full extent, not half of it: a depth of 1 centred at z = 5 puts the near face
  // at 4.5.
  GameObject& Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false, int layer = 0) {
    GameObject& o = engine.CreateObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition(position);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  GameObject& Sphere(const std::string& name, Vector3 position, float radius, bool trigger = false) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    auto& c = o.AddComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    return o;
  }
  // The height includes both caps: radius 0.5 and height 3 leave a core segment from -1 to 1
  // around the centre.
  GameObject& Capsule(const std::string& name, Vector3 position, float radius, float height) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    auto& c = o.AddComponent<CapsuleCollider>();
    c.radius = radius;
    c.height = height;
    return o;
  }
  /// A flat square of two triangles at height y, facing up.
  GameObject& Plane(const std::string& name, float y, float half) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition({0, y, 0});
    auto& m = o.AddComponent<MeshCollider>();
    // The winding decides which side is the front. The first triangle's edges, +z and then +x,
    // have a cross product along +y, so both triangles face up; reversing the indices would turn
    // the floor over.
    m.SetMesh({{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}}, {0, 1, 2, 0, 2, 3});
    return o;
  }
  Rigidbody& Body(GameObject& o, bool kinematic = false) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.isKinematic = kinematic;
    return rb;
  }
  TriggerLog& Log(GameObject& o, std::vector<std::string>& lines, std::string id) {
    auto& l = o.AddComponent<TriggerLog>();
    l.lines = &lines;
    l.id = std::move(id);
    l.system = system;
    return l;
  }
  void Steps(int n) { engine.RunFrames(n, kDt); }

  Engine engine;
  // Points at the system the engine owns, so it is valid only as long as the engine is.
  PhysicsSystem* system = nullptr;
};

}  // namespace physics_test
