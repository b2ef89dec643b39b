// A rate no device plays is refused with TKW_ERR_DEVICE_FORMAT before any
// buffer is sized by it: the mixer's own rate, and a sound whose header
// claims one, on a player and on a channel. This executable counts the
// largest single allocation, so a buffer sized by such a rate shows even
// when the allocation would succeed.
#include "playback/PlaybackFixture.h"
#include "tkwDec32.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<std::size_t> largestAllocation{0};

void* Allocate(std::size_t size) {
  std::size_t seen = largestAllocation.load();
  while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
  }
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

constexpr std::uint32_t kRate = 8000;
// Far more than any buffer of a playable rate (a 64 ms block, a two-second
// buffer at 192000 Hz stereo is 1.5 MB), far less than one sized by 2^32.
constexpr std::size_t kLargestAllowed = 16u << 20;

class UnplayableRateTest : public testutil::PlaybackTest {
protected:
  UnplayableRateTest() { EXPECT_EQ(tkrDecodeOpenNaked(&index_handle_), TKW_OK); }
  ~UnplayableRateTest() override { tkrDecodeClose(index_handle_); }

  void Sound(std::uint32_t number, std::uint32_t rate) {
    testutil::TkwSoundLayout layout = testutil::MakeRandomTkwSound(number, {}, 1, 1000, kRate).layout;
    layout.sampleRate = rate;
    const std::string path = dir_.file(std::to_string(number) + ".tkw");
    testutil::WriteBytes(path, testutil::BuildTkwFile(layout));
    ASSERT_EQ(tkrDecodeAddTkw(index_handle_, path.c_str(), number), TKW_OK);
  }

  TkrDecodeHandle* index_handle_ = nullptr;
};

TEST_F(UnplayableRateTest, AMixerAtARateNoDevicePlaysIsRefusedWithoutAllocating) {
  const struct {
    std::uint32_t word;
    std::int32_t status;
  } cases[] = {
      {0xFFFFFFFFu, TKW_ERR_DEVICE_FORMAT},
      {4000000000u, TKW_ERR_DEVICE_FORMAT},
      {TKR_MIX_MONO | 0xFFFFFFu, TKW_ERR_DEVICE_FORMAT},
      {192001, TKW_ERR_DEVICE_FORMAT},
      {999, TKW_ERR_DEVICE_FORMAT},
      {192000, TKW_OK},
      {TKR_MIX_MONO | 1000, TKW_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    largestAllocation = 0;
    TkrMixHandle* mixer = nullptr;
    EXPECT_EQ(tkrMixOpen(&mixer, index_handle_, c.word), c.status);
    EXPECT_LT(largestAllocation.load(), kLargestAllowed);
    EXPECT_EQ(mixer == nullptr, c.status != TKW_OK);
    if (mixer) {
      EXPECT_EQ(tkrMixClose2(mixer), TKW_OK);
    }
  }
}

TEST_F(UnplayableRateTest, ASoundAtARateNoDevicePlaysIsRefusedWithoutAllocating) {
  Sound(1, 4000000000u);
  Sound(2, 0xFFFFFFFFu);
  Sound(3, kRate);
  TkrPlayHandle* player = nullptr;
  ASSERT_EQ(tkrPlayOpen(&player, index_handle_), TKW_OK);
  TkrMixHandle* mixer = nullptr;
  ASSERT_EQ(tkrMixOpen(&mixer, index_handle_, kRate), TKW_OK);
  TkrChannelHandle* channel = nullptr;
  ASSERT_EQ(tkrMixChannelOpen(mixer, &channel), TKW_OK);
  for (std::uint32_t number : {1u, 2u}) {
    SCOPED_TRACE(number);
    largestAllocation = 0;
    EXPECT_EQ(tkrPlayStart(player, number, nullptr), TKW_ERR_DEVICE_FORMAT);
    EXPECT_EQ(tkrPlayChain(player, number), TKW_ERR_DEVICE_FORMAT);
    EXPECT_EQ(tkrChannelStart(channel, number, nullptr), TKW_ERR_DEVICE_FORMAT);
    EXPECT_LT(largestAllocation.load(), kLargestAllowed);
  }
  EXPECT_EQ(tkrPlayStart(player, 3, nullptr), TKW_OK);
  EXPECT_EQ(tkrChannelStart(channel, 3, nullptr), TKW_OK);
  EXPECT_EQ(tkrMixClose2(mixer), TKW_OK);
  EXPECT_EQ(tkrPlayClose2(player), TKW_OK);
}

} // namespace
