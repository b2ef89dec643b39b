// One sound index shared by several threads, as host programs share it with
// the play and mix threads: two threads open, read and close numbers, one
// enumerates, one adds and removes an archive and a single file, and one
// starts sounds on a mixer's channel while the mix thread reads them. Nothing
// may crash or race (run under ThreadSanitizer and AddressSanitizer), and every
// sound decodes to its samples, also when the archive it was opened from
// leaves the index while it is read.
#include "playback/PlaybackFixture.h"
#include "testutil/TkrTestArchive.h"
#include "tkwDec32.h"

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 8000;
constexpr std::uint32_t kFrames = 3000;
constexpr int kRounds = 500;

// Numbers 1..3 stay in the index; 11..13 come and go with a second archive,
// 21 with a single file.
constexpr std::uint32_t kKept[] = {1, 2, 3};
constexpr std::uint32_t kComing[] = {11, 12, 13};
constexpr std::uint32_t kSingle = 21;

class IndexThreadsTest : public testutil::PlaybackTest {
protected:
  IndexThreadsTest() {
    WriteArchive("kept.tkr", kKept);
    WriteArchive("coming.tkr", kComing);
    const testutil::TkwTestSound& single = MakeSound(kSingle);
    testutil::WriteBytes(dir_.file("single.tkw"), single.bytes);
    EXPECT_EQ(tkrDecodeOpen(&index_, dir_.file("kept.tkr").c_str(), nullptr), TKW_OK);
  }
  ~IndexThreadsTest() override { tkrDecodeClose(index_); }

  const testutil::TkwTestSound& MakeSound(std::uint32_t number) {
    testutil::TkwCodecParams codec;
    sounds_[number] = testutil::MakeRandomTkwSound(number, codec, 1, kFrames, kRate);
    return sounds_[number];
  }

  template <std::size_t N> void WriteArchive(const char* name, const std::uint32_t (&numbers)[N]) {
    std::vector<testutil::TkrTestEntry> entries;
    for (std::uint32_t number : numbers)
      entries.push_back({number, MakeSound(number).bytes});
    testutil::WriteBytes(dir_.file(name), testutil::BuildTkrArchive(entries));
  }

  // Opens, reads whole and closes the numbers; a number that is not there
  // at the moment is fine, anything else counts as a fault.
  void ReadNumbers() {
    std::vector<std::int16_t> pcm(kFrames);
    for (int round = 0; round < kRounds; ++round) {
      for (std::uint32_t number : {kKept[0], kComing[1], kSingle}) {
        std::int32_t exists = -1;
        if (tkrDecodeIsTkwExist(index_, number, &exists) != TKW_OK || (exists != 0 && exists != 1)) ++faults_;
        TkwDecodeHandle* sound = nullptr;
        const std::int32_t status = tkrDecodeTkwOpen(index_, &sound, number, round % 2 ? TKW_OPEN_STREAM : 0);
        if (status == TKR_ERR_NO_SOUND) continue;
        if (status != TKW_OK || sound == nullptr) {
          ++faults_;
          continue;
        }
        std::uint32_t got = 0;
        if (tkwDecodeRead(sound, pcm.data(), kFrames, &got) != TKW_END_OF_SOUND || got != kFrames ||
            pcm != sounds_.at(number).pcm)
          ++faults_;
        tkwDecodeClose(sound);
        ++reads_;
      }
    }
  }

  void Enumerate() {
    const std::set<std::uint32_t> known = {1, 2, 3, 11, 12, 13};
    for (int round = 0; round < kRounds; ++round) {
      TkrIndexEnumerator* enumerator = nullptr;
      if (tkrDecodeFindIndex(index_, &enumerator) != TKW_OK) {
        ++faults_;
        continue;
      }
      std::uint32_t number = 0;
      std::int32_t status;
      while ((status = tkrDecodeGetIndex(index_, enumerator, &number)) == TKW_OK)
        if (known.count(number) == 0) ++faults_;
      if (status != TKR_ERR_NO_SOUND || tkrDecodeFindClose(index_, enumerator) != TKW_OK) ++faults_;
    }
  }

  void AddAndRemove() {
    const std::string archive = dir_.file("coming.tkr");
    const std::string single = dir_.file("single.tkw");
    for (int round = 0; round < kRounds; ++round) {
      TkrSoundSetId added = nullptr;
      if (tkrDecodeAddTkr(index_, archive.c_str(), &added) != TKW_OK) ++faults_;
      if (tkrDecodeAddTkw(index_, single.c_str(), kSingle) != TKW_OK) ++faults_;
      std::this_thread::yield();
      if (tkrDecodeRemoveTkr(index_, added) != TKW_OK) ++faults_;
      if (tkrDecodeRemoveTkw(index_, kSingle) != TKW_OK) ++faults_;
    }
  }

  void StartOnChannel(TkrChannelHandle* channel) {
    for (int round = 0; round < kRounds; ++round) {
      const std::uint32_t number = round % 3 == 0 ? kKept[1] : round % 3 == 1 ? kComing[0] : kSingle;
      const std::int32_t status = tkrChannelStart(channel, number, nullptr);
      if (status != TKW_OK && status != TKR_ERR_NO_SOUND) ++faults_;
      if (number == kKept[1] && status != TKW_OK) ++faults_;
      std::this_thread::yield();
    }
  }

  TkrDecodeHandle* index_ = nullptr;
  std::map<std::uint32_t, testutil::TkwTestSound> sounds_;
  std::atomic<int> faults_{0};
  std::atomic<int> reads_{0};
};

TEST_F(IndexThreadsTest, HostAndMixThreadsShareOneIndex) {
  testutil::DeviceClock clock(device_, 256);
  TkrMixHandle* mixer = nullptr;
  ASSERT_EQ(tkrMixOpen(&mixer, index_, kRate), TKW_OK);
  TkrChannelHandle* channel = nullptr;
  ASSERT_EQ(tkrMixChannelOpen(mixer, &channel), TKW_OK);

  std::vector<std::thread> threads;
  threads.emplace_back([this] { ReadNumbers(); });
  threads.emplace_back([this] { ReadNumbers(); });
  threads.emplace_back([this] { Enumerate(); });
  threads.emplace_back([this] { AddAndRemove(); });
  threads.emplace_back([this, channel] { StartOnChannel(channel); });
  for (std::thread& thread : threads)
    thread.join();

  EXPECT_EQ(faults_.load(), 0);
  EXPECT_GE(reads_.load(), 2 * kRounds) << "the kept number was read in every round";
  EXPECT_EQ(tkrMixClose2(mixer), TKW_OK);
}

// The handle keeps what it needs of the archive: it reads on, as it would
// have, after the archive has left the index.
TEST_F(IndexThreadsTest, ASoundOutlivesTheRemovalOfItsArchive) {
  TkrSoundSetId coming = nullptr;
  ASSERT_EQ(tkrDecodeAddTkr(index_, dir_.file("coming.tkr").c_str(), &coming), TKW_OK);
  TkwDecodeHandle* sound = nullptr;
  ASSERT_EQ(tkrDecodeTkwOpen(index_, &sound, kComing[2], TKW_OPEN_STREAM), TKW_OK);
  ASSERT_NE(sound, nullptr);
  std::vector<std::int16_t> pcm(kFrames);
  std::uint32_t got = 0;
  ASSERT_EQ(tkwDecodeRead(sound, pcm.data(), 1000, &got), TKW_OK);
  ASSERT_EQ(tkrDecodeRemoveTkr(index_, coming), TKW_OK);
  std::int32_t exists = -1;
  EXPECT_EQ(tkrDecodeIsTkwExist(index_, kComing[2], &exists), TKW_OK);
  EXPECT_EQ(exists, 0);
  EXPECT_EQ(tkwDecodeRead(sound, pcm.data() + 1000, kFrames - 1000, &got), TKW_END_OF_SOUND);
  EXPECT_EQ(got, kFrames - 1000);
  EXPECT_TRUE(pcm == sounds_.at(kComing[2]).pcm);
  EXPECT_EQ(tkwDecodeClose(sound), TKW_OK);
}

} // namespace
