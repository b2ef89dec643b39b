// The player, mixer and channel exports over a real sound index: argument
// checks, statuses, out handles, what reaches the device, and closing with
// and without the index.
#include "playback/PlaybackFixture.h"
#include "tkwDec32.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <type_traits>

namespace {

// Host code written against the struct's old name still compiles and passes
// the same record.
static_assert(std::is_same_v<PlayPosition, TkrPlayPosition>);

// Milliseconds in the reported positions follow from this rate: 9000 frames at 8000 per second are
// 1125 ms.
constexpr std::uint32_t kRate = 8000;

// Each test gets a naked index in archive_, which the destructor closes unless a test has passed
// it to a close that takes the index along and nulled it.
class PlaybackExportsTest : public testutil::PlaybackTest {
protected:
  PlaybackExportsTest() { EXPECT_EQ(tkrDecodeOpenNaked(&archive_), TKW_OK); }
  ~PlaybackExportsTest() override {
    if (archive_) tkrDecodeClose(archive_);
  }

  // AddTkw writes <number>.tkw at kRate; the file is then registered under that same number, and
  // the sound comes back so its samples can be compared.
  testutil::TkwTestSound AddNumbered(std::uint32_t number, std::uint8_t channels, std::uint32_t length) {
    const auto sound = AddTkw(number, channels, length, kRate);
    EXPECT_EQ(tkrDecodeAddTkw(archive_, dir_.file(std::to_string(number) + ".tkw").c_str(), number), TKW_OK);
    return sound;
  }

  TkrDecodeHandle* archive_ = nullptr;
};

TEST_F(PlaybackExportsTest, NullArgumentsAreRefusedWithoutSideEffects) {
  TkrPlayHandle* player = nullptr;
  TkrMixHandle* mixer = nullptr;
  // The out handles start at addresses of locals, not null, so a failing call visibly writes
  // nullptr into them.
  TkrChannelHandle* channel = reinterpret_cast<TkrChannelHandle*>(&mixer);
  TkrDecodeHandle* index = nullptr;
  TkrEventHandle event = &index;
  std::int32_t value = 0;
  PlayPosition position{};

  EXPECT_EQ(tkrPlayOpen(nullptr, archive_), TKW_ERR_NULL_ARGUMENT);
  // Preset to a non-null value so the refused open can be seen to clear it.
  player = reinterpret_cast<TkrPlayHandle*>(&index);
  EXPECT_EQ(tkrPlayOpen(&player, nullptr), TKW_ERR_NULL_ARGUMENT);
  EXPECT_EQ(player, nullptr);
  EXPECT_EQ(tkrPlayStart(nullptr, 1, &event), TKW_ERR_NULL_ARGUMENT);
  EXPECT_EQ(event, nullptr);
  // The calls run in order while the array is built, and their statuses are checked afterwards.
  const std::int32_t playerStatuses[] = {tkrPlayGetTkr(nullptr, &index),
                                         tkrPlayGetCondition(nullptr, &value),
                                         tkrPlayGetPosition(nullptr, &position),
                                         tkrPlayLoop(nullptr, 1),
                                         tkrPlayChain(nullptr, 1),
                                         tkrPlayReset(nullptr),
                                         tkrPlayLoad(nullptr, 1, 0),
                                         tkrPlayRelease(nullptr, 1),
                                         tkrPlayClose(nullptr),
                                         tkrPlayClose2(nullptr)};
  for (std::int32_t status : playerStatuses)
    EXPECT_EQ(status, TKW_ERR_NULL_ARGUMENT);

  // Unlike tkrPlayOpen, a mixer open refused for a null index leaves the out handle as it was.
  mixer = reinterpret_cast<TkrMixHandle*>(&index);
  EXPECT_EQ(tkrMixOpen(&mixer, nullptr, 0), TKW_ERR_NULL_ARGUMENT);
  EXPECT_EQ(mixer, reinterpret_cast<TkrMixHandle*>(&index)); // left untouched
  EXPECT_EQ(tkrMixOpen(nullptr, archive_, 0), TKW_ERR_NULL_ARGUMENT);
  // A refused channel open does clear its out handle.
  EXPECT_EQ(tkrMixChannelOpen(nullptr, &channel), TKW_ERR_NULL_ARGUMENT);
  EXPECT_EQ(channel, nullptr);
  const std::int32_t mixerStatuses[] = {tkrMixGetTkr(nullptr, &index),
                                        tkrMixReset(nullptr),
                                        tkrMixLoad(nullptr, 1, 0),
                                        tkrMixRelease(nullptr, 1),
                                        tkrMixSetWait(nullptr, 1),
                                        tkrMixAssure(nullptr, 1),
                                        tkrMixSetBlock(nullptr, 1, 2),
                                        tkrMixClose(nullptr),
                                        tkrMixClose2(nullptr),
                                        tkrChannelGetCondition(nullptr, &value),
                                        tkrChannelGetPosition(nullptr, &position),
                                        tkrChannelStart(nullptr, 1, nullptr),
                                        tkrChannelLoop(nullptr, 1),
                                        tkrChannelChain(nullptr, 1),
                                        tkrChannelReset(nullptr),
                                        tkrChannelSetVolume(nullptr, 1),
                                        tkrChannelClose(nullptr)};
  for (std::int32_t status : mixerStatuses)
    EXPECT_EQ(status, TKW_ERR_NULL_ARGUMENT);
}

// Stereo, 9000 frames.
TEST_F(PlaybackExportsTest, APlayerPlaysNumberedSoundsAndReportsItsState) {
  const auto sound = AddNumbered(7, 2, 9000);
  TkrPlayHandle* player = nullptr;
  ASSERT_EQ(tkrPlayOpen(&player, archive_), TKW_OK);
  TkrDecodeHandle* index = nullptr;
  EXPECT_EQ(tkrPlayGetTkr(player, &index), TKW_OK);
  EXPECT_EQ(index, archive_);
  std::int32_t condition = -1;
  EXPECT_EQ(tkrPlayGetCondition(player, &condition), TKW_OK);
  EXPECT_EQ(condition, TKR_PLAY_IDLE);

  // The event starts non-null; a start that fails sets it to nullptr.
  TkrEventHandle event = &index;
  EXPECT_EQ(tkrPlayStart(player, 8, &event), TKR_ERR_NO_SOUND);
  EXPECT_EQ(event, nullptr);
  // Number 7 exists but was never loaded, so releasing it finds nothing.
  EXPECT_EQ(tkrPlayRelease(player, 7), TKR_ERR_NO_SOUND);
  EXPECT_EQ(tkrPlayLoad(player, 8, 0), TKR_ERR_NO_SOUND);
  // A device reporting Allocated on open becomes TKW_ERR_DEVICE_BUSY, and the player's condition
  // turns to TKR_PLAY_NO_DEVICE.
  device_.setOpenResult(audio::WaveResult::Allocated);
  EXPECT_EQ(tkrPlayStart(player, 7, &event), TKW_ERR_DEVICE_BUSY);
  EXPECT_EQ(tkrPlayGetCondition(player, &condition), TKW_OK);
  EXPECT_EQ(condition, TKR_PLAY_NO_DEVICE);
  device_.setOpenResult(audio::WaveResult::Ok);
  // A failed format query becomes TKW_ERR_DEVICE_FORMAT.
  device_.setQueryResult(audio::WaveResult::BadFormat);
  EXPECT_EQ(tkrPlayStart(player, 7, &event), TKW_ERR_DEVICE_FORMAT);
  device_.setQueryResult(audio::WaveResult::Ok);

  EXPECT_EQ(tkrPlayStart(player, 7, &event), TKW_OK);
  EXPECT_NE(event, nullptr);
  // The position is read once the first buffer is queued and before the device has played any of
  // it.
  ASSERT_TRUE(device_.waitForQueued(1));
  // Preset to -1 so a write of 0 can be seen.
  PlayPosition position{-1, 0, 0};
  EXPECT_EQ(tkrPlayGetPosition(player, &position), TKW_OK);
  EXPECT_EQ(position.position, 0);
  EXPECT_EQ(position.lengthMs, 1125u);
  {
    // Inside this scope the clock drives the device, so the sound plays out and its session
    // closes.
    testutil::DeviceClock clock(device_, 1000);
    ASSERT_TRUE(device_.waitForClosedSessions(1));
  }
  // Every sample reached the device unchanged.
  EXPECT_TRUE(device_.sessions()[0].played == sound.pcm);
  EXPECT_EQ(tkrPlayStart(player, 7, nullptr), TKW_OK); // no event wanted
  // tkrPlayClose takes the index with it, unlike tkrPlayClose2.
  EXPECT_EQ(tkrPlayClose(player), TKW_OK);
  archive_ = nullptr; // closed with the player
}

TEST_F(PlaybackExportsTest, ANumberWhoseFileHasGoneIsMissing) {
  AddNumbered(3, 1, 100);
  // The file goes after its number was registered, so the index still holds 3 but nothing can be
  // read.
  ASSERT_EQ(std::remove(dir_.file("3.tkw").c_str()), 0);
  TkrPlayHandle* player = nullptr;
  ASSERT_EQ(tkrPlayOpen(&player, archive_), TKW_OK);
  EXPECT_EQ(tkrPlayStart(player, 3, nullptr), TKR_ERR_NO_SOUND);
  EXPECT_EQ(tkrPlayLoad(player, 3, 0), TKR_ERR_NO_SOUND);
  // tkrPlayClose2 leaves the index open, so the mixer below can still use archive_.
  EXPECT_EQ(tkrPlayClose2(player), TKW_OK);

  TkrMixHandle* mixer = nullptr;
  ASSERT_EQ(tkrMixOpen(&mixer, archive_, kRate), TKW_OK);
  TkrChannelHandle* channel = nullptr;
  ASSERT_EQ(tkrMixChannelOpen(mixer, &channel), TKW_OK);
  // Preset to a non-null address to check that the failed start clears it.
  TkrEventHandle event = &mixer;
  EXPECT_EQ(tkrChannelStart(channel, 3, &event), TKR_ERR_NO_SOUND);
  EXPECT_EQ(event, nullptr);
  EXPECT_EQ(tkrMixLoad(mixer, 3, 0), TKR_ERR_NO_SOUND);
  EXPECT_EQ(tkrMixClose2(mixer), TKW_OK);
}

// A sound whose file goes while it plays ends there; the player says so once
// idle, until it is asked to play again.
#ifndef _WIN32 // an open sound cannot be deleted on Windows
TEST_F(PlaybackExportsTest, ASoundThatCouldNotBeReadIsReportedOnceIdle) {
  // 40000 frames are five seconds at 8000, long enough to be still playing when the file is
  // removed; sound 5 is short.
  AddNumbered(4, 1, 40000);
  AddNumbered(5, 1, 100);
  TkrPlayHandle* player = nullptr;
  ASSERT_EQ(tkrPlayOpen(&player, archive_), TKW_OK);
  // Polls up to 2000 times at 5 ms (about 10 s) and returns the last condition, which can still be
  // a busy one if time runs out.
  const auto waitIdle = [player] {
    std::int32_t condition = TKR_PLAY_STARTING;
    for (int i = 0; i < 2000; ++i) {
      tkrPlayGetCondition(player, &condition);
      if (condition == TKR_PLAY_IDLE || condition == TKR_PLAY_NO_DEVICE) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition;
  };
  ASSERT_EQ(tkrPlayStart(player, 4, nullptr), TKW_OK);
  // Two buffers have been read and queued before the file disappears.
  ASSERT_TRUE(device_.waitForQueued(2));
  ASSERT_EQ(std::remove(dir_.file("4.tkw").c_str()), 0);
  {
    testutil::DeviceClock clock(device_, 1000);
    // A read that fails mid-sound is reported as TKR_PLAY_NO_DEVICE once the player is idle.
    EXPECT_EQ(waitIdle(), TKR_PLAY_NO_DEVICE);
    // Each buffer holds 2 * 8000 = 16000 mono samples, so 32000 samples reach the device and
    // nothing after them.
    EXPECT_EQ(device_.sessions().at(0).played.size(), 2u * 2 * kRate) << "the two buffers read before";
    // Starting again clears the report: the short sound ends in TKR_PLAY_IDLE.
    ASSERT_EQ(tkrPlayStart(player, 5, nullptr), TKW_OK);
    EXPECT_EQ(waitIdle(), TKR_PLAY_IDLE);
  }
  EXPECT_EQ(tkrPlayClose2(player), TKW_OK);
}
#endif

TEST_F(PlaybackExportsTest, AMixerPlaysChannelsAndLeavesTheIndexToTheSecondClose) {
  const auto sound = AddNumbered(5, 1, 2000);
  // Sound 6 is written at 22050 Hz, which AddNumbered cannot do, and is registered by hand.
  AddTkw(6, 1, 100, 22050);
  ASSERT_EQ(tkrDecodeAddTkw(archive_, dir_.file("6.tkw").c_str(), 6), TKW_OK);

  device_.setOpenResult(audio::WaveResult::Allocated);
  // The preset points elsewhere; a busy device makes the open clear it, unlike the null-index
  // refusal.
  TkrMixHandle* mixer = reinterpret_cast<TkrMixHandle*>(&device_);
  EXPECT_EQ(tkrMixOpen(&mixer, archive_, kRate), TKW_ERR_DEVICE_BUSY);
  EXPECT_EQ(mixer, nullptr);
  device_.setOpenResult(audio::WaveResult::Ok);
  // This rate argument is refused with a format error, and the out handle is cleared.
  EXPECT_EQ(tkrMixOpen(&mixer, archive_, 0x2000000), TKW_ERR_DEVICE_FORMAT);
  EXPECT_EQ(mixer, nullptr);

  // TKR_MIX_MONO is ORed into the rate word to ask for mono output at 8000 Hz.
  ASSERT_EQ(tkrMixOpen(&mixer, archive_, TKR_MIX_MONO | kRate), TKW_OK);
  TkrDecodeHandle* index = nullptr;
  EXPECT_EQ(tkrMixGetTkr(mixer, &index), TKW_OK);
  EXPECT_EQ(index, archive_);
  EXPECT_EQ(tkrMixSetWait(mixer, 5), TKW_OK);
  EXPECT_EQ(tkrMixAssure(mixer, 5), TKW_OK);
  EXPECT_EQ(tkrMixSetBlock(mixer, 1, 2), TKW_OK);
  TkrChannelHandle* channel = nullptr;
  ASSERT_EQ(tkrMixChannelOpen(mixer, &channel), TKW_OK);
  // A 22050 Hz sound cannot start on an 8000 Hz mixer.
  EXPECT_EQ(tkrChannelStart(channel, 6, nullptr), TKW_ERR_DEVICE_FORMAT);
  // The three blocks queued before any start carry silence.
  ASSERT_TRUE(device_.waitForQueued(3));
  TkrEventHandle event = nullptr;
  // At volume 512 the channel doubles each sample, as the comparison below expects.
  EXPECT_EQ(tkrChannelSetVolume(channel, 512), TKW_OK);
  EXPECT_EQ(tkrChannelStart(channel, 5, &event), TKW_OK);
  EXPECT_NE(event, nullptr);
  std::int32_t condition = -1;
  EXPECT_EQ(tkrChannelGetCondition(channel, &condition), TKW_OK);
  // Right after the start the channel is only queued, not yet playing.
  EXPECT_EQ(condition, TKR_CHANNEL_QUEUED);
  PlayPosition position{-1, 9, 9};
  EXPECT_EQ(tkrChannelGetPosition(channel, &position), TKW_OK);
  EXPECT_EQ(position.position, 0);
  // While queued, both length and elapsed time read 0.
  EXPECT_EQ(position.lengthMs + position.elapsedMs, 0u);
  // Eight rounds of 512 samples make 4096, enough for the 3 * 512 silent samples plus the 2000 of
  // the sound.
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(device_.waitForQueued(3));
    device_.play(512);
  }
  const auto played = device_.sessions().at(0).played;
  const std::size_t start = 3 * 512; // the blocks queued before the start were silent
  for (std::size_t i = 0; i < sound.pcm.size(); ++i) {
    // For example, a sample of 20000 doubles to 40000 and is clamped to 32767.
    const int doubled = std::clamp(2 * sound.pcm[i], -32768, 32767);
    ASSERT_EQ(played.at(start + i), doubled) << i;
  }
  EXPECT_EQ(tkrChannelClose(channel), TKW_OK);
  // tkrMixClose2 leaves the index open for the player below.
  EXPECT_EQ(tkrMixClose2(mixer), TKW_OK);

  // The index serves a player after the mixer has gone.
  TkrPlayHandle* player = nullptr;
  ASSERT_EQ(tkrPlayOpen(&player, archive_), TKW_OK);
  // The first load caches the sound; loading it again reports TKR_ERR_NO_SOUND until it is
  // released.
  EXPECT_EQ(tkrPlayLoad(player, 5, 0), TKW_OK);
  EXPECT_EQ(tkrPlayLoad(player, 5, 0), TKR_ERR_NO_SOUND);
  EXPECT_EQ(tkrPlayRelease(player, 5), TKW_OK);
  EXPECT_EQ(tkrPlayClose2(player), TKW_OK);
}

// Three channels play the same sound, the first in a loop, and the mixer has it preloaded as well.
TEST_F(PlaybackExportsTest, ClosingAMixerWithChannelsPlayingClosesItsIndex) {
  AddNumbered(5, 2, 40000);
  TkrMixHandle* mixer = nullptr;
  ASSERT_EQ(tkrMixOpen(&mixer, archive_, kRate), TKW_OK);
  for (int i = 0; i < 3; ++i) {
    TkrChannelHandle* channel = nullptr;
    ASSERT_EQ(tkrMixChannelOpen(mixer, &channel), TKW_OK);
    EXPECT_EQ(i == 0 ? tkrChannelLoop(channel, 5) : tkrChannelStart(channel, 5, nullptr), TKW_OK);
  }
  EXPECT_EQ(tkrMixLoad(mixer, 5, 0), TKW_OK);
  ASSERT_TRUE(device_.waitForQueued(3));
  device_.play(1000);
  // Closing must come back within the time limit even while channels play.
  EXPECT_TRUE(ReturnsWithin([&] { EXPECT_EQ(tkrMixClose(mixer), TKW_OK); }));
  // tkrMixClose closed the index, so the destructor must not close it again.
  archive_ = nullptr;
  // No device stays open after the close.
  EXPECT_EQ(device_.openDevices(), 0u);
}

} // namespace
