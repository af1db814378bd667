// Linked into the test programs that load content: every class of the engine and the game is
// registered before the first test, as the runner does at start-up.
#include <gtest/gtest.h>

#include "app/AllTypes.h"

namespace {

class AllTypes : public ::testing::Environment {
 public:
  void SetUp() override { app::RegisterAllTypes(); }
};

[[maybe_unused]] ::testing::Environment* const kAllTypes = ::testing::AddGlobalTestEnvironment(new AllTypes);

}  // namespace
