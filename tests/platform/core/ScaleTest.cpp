// Hierarchies far larger and deeper than a level: each would overflow the stack or take
// quadratic time if any walk of the hierarchy recursed or searched a list per object.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"

using namespace platform;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

class DestroyCounter : public Behaviour {
 public:
  int* count = nullptr;
  void OnDestroy() override { ++*count; }
};

// A chain of n objects, each the parent of the next.
std::vector<GameObject*> Chain(Engine& engine, int n, int* destroyed = nullptr) {
  std::vector<GameObject*> chain;
  for (int i = 0; i < n; ++i) {
    chain.push_back(&engine.CreateObject("link", chain.empty() ? nullptr : chain.back()));
    if (destroyed) chain.back()->AddComponent<DestroyCounter>().count = destroyed;
  }
  return chain;
}
}  // namespace

// Runs f on a thread with a stack of the given size, so that a walk that recursed once per level
// of a deep hierarchy overflows it, as it would a main thread's stack with a deeper chain.
void OnSmallStack(std::size_t bytes, const std::function<void()>& f) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(Scale, ADeepChainIsFreedAtTheEndOfTheFrameAndAtTeardown) {
  for (const int length : {6000, 100000}) {
    SCOPED_TRACE(length);
    int destroyed = 0;
    OnSmallStack(512 * 1024, [&] {
      Engine engine;
      std::vector<GameObject*> chain = Chain(engine, length, &destroyed);
      engine.Destroy(*chain.front());
      engine.Frame(kFrame);
      EXPECT_EQ(destroyed, length);
      EXPECT_EQ(engine.objectCount(), 0u);
      Chain(engine, length, &destroyed);  // left for the engine's own teardown
    });
    EXPECT_EQ(destroyed, 2 * length);
  }
}

TEST(Scale, AChainOfTwoHundredThousandIsBuiltWithSetParent) {
  Engine engine;
  LogCapture log;
  constexpr int kLength = 200000;
  std::vector<GameObject*> chain;
  for (int i = 0; i < kLength; ++i) {
    GameObject& o = engine.CreateObject("link");
    o.transform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
    if (!chain.empty()) {
      ASSERT_TRUE(o.SetParent(chain.back()));
    }
    chain.push_back(&o);
  }
  EXPECT_EQ(engine.roots().size(), 1u);
  EXPECT_FLOAT_EQ(chain.back()->transform().position().x, kLength - 1.0f) << "world positions stay";
  EXPECT_FLOAT_EQ(chain.back()->transform().localPosition().x, 1.0f);
  EXPECT_FALSE(chain.front()->SetParent(chain.back())) << "a cycle through the whole chain is still refused";
  EXPECT_EQ(log.Count("Cannot make link a child of its own descendant link"), 1);
  // A chain moved under a new root, and its far end moved out again.
  GameObject& top = engine.CreateObject("top");
  EXPECT_TRUE(chain.front()->SetParent(&top));
  EXPECT_TRUE(chain.back()->SetParent(nullptr));
  EXPECT_EQ(engine.roots().size(), 2u);
  EXPECT_EQ(engine.Find("top"), &top);
}

TEST(Scale, FiftyThousandObjectsAreFreedInOneFrame) {
  struct Case {
    const char* what;
    bool children;  // children of one parent, or roots
  };
  for (const Case c : {Case{"roots", false}, Case{"children of one parent", true}}) {
    SCOPED_TRACE(c.what);
    Engine engine;
    GameObject& keepFirst = engine.CreateObject("keepFirst");
    GameObject* parent = c.children ? &engine.CreateObject("parent") : nullptr;
    std::vector<GameObject*> doomed;
    int destroyed = 0;
    for (int i = 0; i < 50000; ++i) {
      doomed.push_back(&engine.CreateObject("doomed", parent));
      doomed.back()->AddComponent<DestroyCounter>().count = &destroyed;  // destroyed before its Start
    }
    GameObject& keepLast = engine.CreateObject("keepLast", parent);
    for (std::size_t i = 0; i < doomed.size(); ++i) engine.Destroy(*doomed[i]);
    engine.Frame(kFrame);
    EXPECT_EQ(destroyed, 50000);
    const std::vector<GameObject*> kept{&keepLast};
    EXPECT_EQ(engine.objectCount(), c.children ? 3u : 2u);
    EXPECT_EQ(
        c.children ? parent->children() : std::vector<GameObject*>(engine.roots().begin() + 1, engine.roots().end()),
        kept);
    EXPECT_EQ(engine.roots().front(), &keepFirst);
  }
}
