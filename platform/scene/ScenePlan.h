#pragma once
// A scene or template that has been read and fully checked, ready to be built into the engine.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;
class GameObject;

class ScenePlan {
 public:
  struct Data;
  explicit ScenePlan(std::unique_ptr<Data> data);
  ~ScenePlan();
  ScenePlan(const ScenePlan&) = delete;
  ScenePlan& operator=(const ScenePlan&) = delete;

  /// Creates every object inside one activation batch, so all of them exist before the first
  /// Awake; roots go under parent when given. Returns the root objects in creation order.
  std::vector<GameObject*> Build(Engine& engine, GameObject* parent = nullptr) const;
  std::size_t objectCount() const;
  /// The file it was read from.
  const std::string& path() const;

 private:
  std::unique_ptr<Data> data_;
};

}  // namespace platform
