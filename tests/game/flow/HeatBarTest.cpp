#include <gtest/gtest.h>

#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::kDt;
using leveltest::LevelFixture;

namespace {

struct HeatBar : LevelFixture {
  HeatBar() { engine.Frame(kDt); }
  float fill() const { return heatImage->fillAmount(); }
  void Bell(int objective) { progress->UpdateProgress(1.0f / static_cast<float>(objective), 2.0f, true); }
  void Sighting() { progress->UpdateProgress(0.1f, 0.25f, false); }
};

TEST(LevelProgress, BeforeTheFirstBellTheBarNeitherRisesNorDrains) {
  HeatBar f;
  // A bar that already holds heat shows what an empty one cannot: a sighting would raise it and a
  // bar free to drain would sink.
  f.heatImage->SetFillAmount(0.5f);
  f.Sighting();
  f.Run(3.0f);
  EXPECT_EQ(f.fill(), 0.5f);
}

TEST(LevelProgress, ABellRisesOverTwoSecondsThenRestsASecondAndDrainsAtOneFifteenthPerSecond) {
  HeatBar f;
  f.Bell(2);
  f.Run(1.0f);
  EXPECT_NEAR(f.fill(), 0.25f, 0.01f);
  f.Run(1.05f);
  EXPECT_FLOAT_EQ(f.fill(), 0.5f);
  f.Run(0.9f);
  EXPECT_FLOAT_EQ(f.fill(), 0.5f) << "rests for a second";
  f.Run(1.5f);
  EXPECT_NEAR(f.fill(), 0.5f - 1.4f / 15.0f, 0.01f);
  // 0.5 empties 1 s + 7.5 s after the rise ended (at about 2.02 s).
  f.Run(5.85f);
  EXPECT_GT(f.fill(), 0.0f);
  f.Run(0.4f);
  EXPECT_EQ(f.fill(), 0.0f);
}

TEST(LevelProgress, SightingsAreDroppedDuringARiseAndABellInterruptsOne) {
  HeatBar f;
  f.Bell(10);  // 0.1
  f.Run(2.1f);
  f.Sighting();
  f.Run(0.1f);
  const float partway = f.fill();
  EXPECT_GT(partway, 0.1f);
  f.Sighting();  // dropped: a rise runs
  f.Bell(10);    // interrupts from where the sighting stands; the rest of its 0.1 is lost
  f.Run(2.1f);
  EXPECT_NEAR(f.fill(), partway + 0.1f, 0.01f);
  EXPECT_LT(f.fill(), 0.3f - 0.01f);
}

TEST(LevelProgress, ContinuousSightFillsTheBarAndCallsThePoliceForGood) {
  HeatBar f;
  f.Bell(10);
  f.Run(2.1f);
  int frames = 0;
  while (f.fill() < 1.0f && frames < 600) {
    f.Sighting();
    f.engine.Frame(kDt);
    ++frames;
    if (f.fill() < 1.0f) {
      EXPECT_FALSE(f.police->activeSelf());
    }
  }
  ASSERT_EQ(f.fill(), 1.0f);
  // nine rises of 0.25 s plus a frame each
  EXPECT_NEAR(frames * kDt, 9 * (0.25f + kDt), 0.1f);
  // The rise lands at the end of a frame; the next frame's update sees the full bar.
  EXPECT_FALSE(f.police->activeSelf());
  f.engine.Frame(kDt);
  EXPECT_TRUE(f.police->activeSelf());
  EXPECT_TRUE(f.policeBar->activeSelf());
  EXPECT_FALSE(f.heatBar->activeSelf());
  // The bar's own update stops with the heat bar hidden; the police stay whatever it shows next.
  f.heatImage->SetFillAmount(0.3f);
  f.Run(2.0f);
  EXPECT_TRUE(f.police->activeSelf());
  EXPECT_TRUE(f.policeBar->activeSelf());
}

// With the police called the heat bar is hidden: a bell rung then, and every later sighting, asks
// a bar that cannot run a rise; it takes none and logs nothing.
TEST(LevelProgress, AHiddenBarTakesNoRise) {
  HeatBar f;
  f.Bell(1);
  f.Run(2.2f);
  ASSERT_FALSE(f.heatBar->activeSelf()) << "full: the police bar replaced it";
  LogCapture log;
  f.Bell(4);
  for (int i = 0; i < 30; ++i) {
    f.Sighting();
    f.engine.Frame(kDt);
  }
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  EXPECT_EQ(f.fill(), 1.0f);
}

TEST(LevelProgress, FourBellsNeverFillTheBarButOneBellDoes) {
  {
    HeatBar f;
    for (int bell = 0; bell < 4; ++bell) {
      f.Bell(4);
      f.Run(10.5f);  // the next target comes 10 s after a bell
      EXPECT_EQ(f.fill(), 0.0f) << "empty again before bell " << bell + 2;
    }
    EXPECT_FALSE(f.police->activeSelf());
  }
  HeatBar single;
  single.Bell(1);
  single.Run(2.1f);
  EXPECT_EQ(single.fill(), 1.0f);
  EXPECT_TRUE(single.police->activeSelf());
}

TEST(LevelProgress, ANearlyEmptyBarDimsToHalfAndTheNextRiseRestoresIt) {
  HeatBar f;
  f.Bell(10);
  f.Run(2.1f + 1.0f + 0.2f);
  EXPECT_LE(f.fill(), 0.1f);
  f.Run(0.5f);
  EXPECT_NEAR(f.heatGroup->alpha, 0.5f, 0.01f);
  f.Bell(10);
  f.engine.Frame(kDt);
  EXPECT_EQ(f.heatGroup->alpha, 1.0f);
}

TEST(LevelProgress, PauseHoldsRiseAndDrain) {
  HeatBar f;
  f.Bell(2);
  f.Run(1.0f);
  const float rising = f.fill();
  Time::SetTimeScale(0.0f);
  f.Run(5.0f);
  EXPECT_EQ(f.fill(), rising);
  Time::SetTimeScale(1.0f);
  f.Run(1.1f);
  EXPECT_FLOAT_EQ(f.fill(), 0.5f);
}

}  // namespace
