/*
 * Pins down the small conversions around stored settings: the spelling of the keys, numbers read
 * as booleans, identifiers cut out of store links, and text turned into a typed preference. All
 * but the last test call static functions or read constants; the last one needs an engine for its
 * component and an in-memory store.
 */
#include <gtest/gtest.h>

#include "game/flow/BooleanParser.h"
#include "game/flow/Constant.h"
#include "game/flow/GameId.h"
#include "game/flow/PlayerPref.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/prefs/PlayerPrefs.h"

using namespace platform;

// Saved values are found by these strings, so a changed letter would cut players off from what
// they have stored. Vibration and currentPlatform hold keys that differ from the constants' own
// names.
TEST(Constant, KeysAreStoredLetterForLetter) {
  const std::pair<const char*, const char*> cases[] = {
      {Constant::CurrentLevel, "CurrentLevel"},       {Constant::SoundVolume, "SoundVolume"},
      {Constant::CameraZoom, "CameraZoom"},           {Constant::IsRated, "IsRated"},
      {Constant::GameStartCount, "GameStartCount"},   {Constant::RateURL, "RateURL"},
      {Constant::AndriodBanner, "AndriodBanner"},     {Constant::AndriodInterstitial, "AndriodInterstitial"},
      {Constant::AndroidRewarded, "AndroidRewarded"}, {Constant::Andriod_UAds, "Andriod_UAds"},
      {Constant::Vibration, "VibrationState"},        {Constant::currentPlatform, "CurrentPlatform"},
      {Constant::HighestLevel, "HighestLevel"},
  };
  for (auto [constant, key] : cases) EXPECT_STREQ(constant, key);
}

TEST(BooleanParser, Conversions) {
  EXPECT_TRUE(BooleanParser::BoolParse(1));
  // Just 1 counts as true. 2 reads as false, and so NotBool(2) below gives 1, the same as for 0.
  EXPECT_FALSE(BooleanParser::BoolParse(2));
  EXPECT_EQ(BooleanParser::NotBool(0), 1);
  EXPECT_EQ(BooleanParser::NotBool(1), 0);
  EXPECT_EQ(BooleanParser::NotBool(2), 1);
  EXPECT_EQ(BooleanParser::NotBool(true), 0);
  EXPECT_EQ(BooleanParser::IntParse(true), 1);
}

TEST(GameId, StoreIdentifiersFromLinks) {
  const std::string base = "https://play.google.com/store/apps/details?id=";
  // The link is matched against a template character by character, and what does not match is
  // kept. That is why "fr" stays in the second result while "&hl=" goes.
  const std::pair<std::string, std::string> android[] = {
      {base + "com.maker.game&hl=en", "com.maker.game"},
      {base + "com.maker.game&hl=fr", "com.maker.gamefr"},  // "f" and "r" do not match "en"
      {base + "com.maker.game&hl=en&x=1", "com.maker.game&x=1"},
      {base + "com.maker.game&hl=en&gl=in", "com.maker.game&gl=i"},  // the template's last "n" absorbs
  };
  LogCapture log;
  for (auto& [link, id] : android) EXPECT_EQ(GameId::AndroidID(link), id) << link;
  EXPECT_TRUE(log.Contains("52 - "));
  // What follows the last slash is kept and "id" is taken out of it. Without a slash the whole
  // text is used, so "noslashid99" becomes "noslash99", and a bare "id" leaves nothing.
  const std::pair<std::string, std::string> ios[] = {
      {"https://apps.apple.com/app/some-game/id1234567", "1234567"},
      {"id", ""},
      {"noslashid99", "noslash99"},
  };
  for (auto& [link, id] : ios) EXPECT_EQ(GameId::IOS_ID(link), id) << link;
}

TEST(PlayerPref, WritesTheConfiguredPreferenceOrNothing) {
  Engine engine;
  PlayerPrefs::OpenInMemory();
  LogCapture log;
  auto& pref = engine.CreateObject("Pref").AddComponent<PlayerPref>();
  using T = PlayerPref::DataType;
  struct Case {
    T type;
    const char* value;
    bool stored;
  };
  // A number must use up the whole text, so "4x" is refused and not read as 4. 99999999999 is
  // beyond the int limit of 2147483647, and the type None writes nothing.
  const Case cases[] = {{T::int_, "42", true},    {T::int_, "4x", false},    {T::int_, "99999999999", false},
                        {T::float_, "0.5", true}, {T::float_, "abc", false}, {T::string_, "hello", true},
                        {T::None, "1", false}};
  for (const Case& c : cases) {
    // Clears the key of the previous case, so HasKey answers for this write alone.
    PlayerPrefs::DeleteAll();
    pref.playerPrefSetting = {"Key", c.value, c.type};
    pref.SetPlayerPref();
    EXPECT_EQ(PlayerPrefs::HasKey("Key"), c.stored) << c.value;
  }
  PlayerPrefs::DeleteAll();
  pref.playerPrefSetting = {"Key", "0.5", T::float_};
  pref.SetPlayerPref();
  // 0.5 has an exact binary form, so comparing without a tolerance is sound.
  EXPECT_EQ(PlayerPrefs::GetFloat("Key", 0), 0.5f);
  EXPECT_TRUE(log.Contains("is not an int"));
  PlayerPrefs::Close();
}
