#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics_helpers.hpp"

namespace foucault::testing {
namespace {

// 4 ticks of 1/18.2 s.
constexpr std::uint64_t kFourTicks = 219780;
constexpr std::uint64_t kOneTick = 54945;

TEST(SpeakerTone, ReturnsAtOnceWithoutWaiting) {
  FakeScreen f;
  f.screen.speaker.Tone(500, 4);
  EXPECT_EQ(f.backend.events, (std::vector<std::string>{"tone 500 4"}));
  EXPECT_EQ(f.backend.clock, 0u);
  EXPECT_EQ(f.backend.presents, 0);
}

TEST(SpeakerTone, AFurtherToneWaitsForThePreviousToEnd) {
  FakeScreen f;
  f.screen.speaker.Tone(500, 4);
  f.backend.clock = 1000;  // the program goes on meanwhile
  f.screen.speaker.Tone(1000, 1);
  f.screen.speaker.Tone(1500, 1);
  EXPECT_EQ(f.backend.events,
            (std::vector<std::string>{"tone 500 4", "sleep " + std::to_string(kFourTicks), "tone 1000 1",
                                      "sleep " + std::to_string(kFourTicks + kOneTick), "tone 1500 1"}));
  // The screen is shown before each wait.
  EXPECT_EQ(f.backend.presents, 2);
}

TEST(SpeakerTone, NoWaitOnceThePreviousToneHasEnded) {
  FakeScreen f;
  f.screen.speaker.Tone(500, 4);
  f.backend.clock = kFourTicks;
  f.screen.speaker.Tone(700, 2);
  EXPECT_EQ(f.backend.events, (std::vector<std::string>{"tone 500 4", "tone 700 2"}));
}

TEST(SpeakerTone, SweepOfTenTonesTakesTenTicks) {
  FakeScreen f;
  for (int pass = 0; pass < 2; ++pass) {
    for (const float hz : {1000.0f, 1500.0f, 2000.0f, 2500.0f, 3000.0f}) f.screen.speaker.Tone(hz, 1);
  }
  EXPECT_EQ(ToneCount(f.backend.events), 10);
  // Nine waits; the last tone still sounds when the sweep returns.
  EXPECT_EQ(f.backend.clock, 9 * kOneTick);
}

TEST(SpeakerTone, ImpossibleTonesSoundNothing) {
  FakeScreen f;
  f.screen.speaker.Tone(500, -1);
  f.screen.speaker.Tone(500, 0);
  f.screen.speaker.Tone(500, NAN);
  f.screen.speaker.Tone(NAN, 4);
  f.screen.speaker.Tone(500, INFINITY);
  EXPECT_TRUE(f.backend.events.empty());
  // An absurdly long one is held to the longest the clock can time.
  f.screen.speaker.Tone(500, 1e30f);
  EXPECT_EQ(f.backend.events, (std::vector<std::string>{"tone 500 65535"}));
}

}  // namespace
}  // namespace foucault::testing
