#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Assets.h"

using namespace platform;

namespace {

// Loads the kind and the path it was asked for, and counts its calls.
Assets::Loader Echo(std::string kind, int& calls) {
  return [kind, &calls](const std::string& path, std::string&) -> std::shared_ptr<void> {
    ++calls;
    return std::make_shared<std::string>(kind + " " + path.substr(path.rfind('/') + 1));
  };
}

}  // namespace

// Each kind keeps its own loaded assets: a kind and path that spell the same text together as
// another pair are still two assets, and asking again loads nothing.
TEST(Assets, EachKindKeepsItsOwnAssetsAndAKindWithoutALoaderIsRefused) {
  Assets::SetRoot("/nonexistent-content");
  int first = 0, second = 0;
  Assets::RegisterLoader("TestKind", Echo("TestKind", first));
  Assets::RegisterLoader("TestKind:a", Echo("TestKind:a", second));
  std::string error;
  const auto one = std::static_pointer_cast<std::string>(Assets::Load("TestKind", "a:b", error));
  const auto other = std::static_pointer_cast<std::string>(Assets::Load("TestKind:a", "b", error));
  ASSERT_TRUE(one && other) << error;
  EXPECT_EQ(*one, "TestKind a:b");
  EXPECT_EQ(*other, "TestKind:a b");
  EXPECT_EQ(Assets::Load("TestKind", "a:b", error), one);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  Assets::RegisterLoader("TestEmpty", {});
  EXPECT_FALSE(Assets::HasLoader("TestEmpty"));
  EXPECT_EQ(Assets::Load("TestEmpty", "x", error), nullptr);
  EXPECT_EQ(error, "no loader for assets of kind TestEmpty");
  Assets::ClearCache();
}
