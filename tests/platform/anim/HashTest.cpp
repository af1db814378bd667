#include <gtest/gtest.h>

#include "platform/anim/Animator.h"

using platform::Animator;

// FNV-1a 32-bit: the first three are the published test vectors of the algorithm; the rest pin
// names the game's controllers use, so a change of hash shows up here and not as a silent mismatch.
TEST(StringToHash, IsFnv1aOfTheNameAsASignedInt) {
  const struct {
    const char* name;
    unsigned expected;
  } cases[] = {
      {"", 0x811c9dc5u},
      {"a", 0xe40c292cu},
      {"foobar", 0xbf9cf968u},
      {"FadeOut", 0xc1e58e65u},
      {"InputMagnitude", 0xb21b3097u},
      {"RingBell", 0x9c47c0dau},
      {"IdleAnimation", 0xa5381eebu},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Animator::StringToHash(c.name), static_cast<int>(c.expected)) << '"' << c.name << '"';
}

TEST(StringToHash, IsCaseSensitive) {
  EXPECT_NE(Animator::StringToHash("RingBell"), Animator::StringToHash("ringbell"));
}
