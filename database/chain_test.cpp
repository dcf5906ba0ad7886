// Chains of the auxiliary file: block counts, reuse, freeing, trimming, and
// damaged chains that must end in an error instead of a hang.
#include "database/chain.h"

#include <gtest/gtest.h>

#include "database/auxiliary_format.h"
#include "database/database_format.h"
#include "database/error_codes.h"
#include "platform/little_endian.h"
#include "platform/test_directory.h"

namespace database {
namespace {

struct AuxiliaryHeader {
  int32_t blockCount;
  int32_t freeCount;
  int32_t firstFree;
};

class ChainTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    platform::FileFailure failure;
    auto created = platform::File::Create(directory_.Gbk() + "/辅助.kdt", true, &failure);
    ASSERT_TRUE(created);
    file_ = std::make_unique<CipherFile>(std::move(created), GetParam());
    ASSERT_TRUE(WriteEmptyAuxiliaryHeader(*file_, database_format::CurrentVersion, &failure));
  }

  AuxiliaryHeader Header() {
    uint8_t bytes[32];
    size_t done = 0;
    platform::FileFailure failure;
    EXPECT_TRUE(file_->ReadAt(0, bytes, 32, &done, &failure));
    return {platform::ReadI32(bytes + 16), platform::ReadI32(bytes + 20), platform::ReadI32(bytes + 24)};
  }
  uint64_t FileLength() {
    uint64_t length = 0;
    platform::FileFailure failure;
    EXPECT_TRUE(file_->Length(&length, &failure));
    return length;
  }
  // Rewrites one word of a block (as stored, through the cipher).
  void PutWord(int32_t block, size_t offset, int32_t value) {
    uint8_t bytes[4];
    platform::WriteI32(bytes, value);
    platform::FileFailure failure;
    ASSERT_TRUE(file_->WriteAt(static_cast<uint64_t>(block) * 512 + offset, bytes, 4, &failure));
  }
  int32_t Write(size_t length, int32_t oldFirst, uint8_t fill = 'm') {
    const std::vector<uint8_t> content(length, fill);
    int32_t first = -1;
    EXPECT_EQ(WriteChain(*file_, content.data(), content.size(), oldFirst, &first), Ok);
    return first;
  }
  std::vector<uint8_t> Read(int32_t first) {
    std::vector<uint8_t> content;
    EXPECT_EQ(ReadChain(*file_, first, &content), Ok);
    return content;
  }

  platform::testing::TestDirectory directory_;
  std::unique_ptr<CipherFile> file_;
};

TEST_P(ChainTest, BlockCountsFollowTheContentLength) {
  struct Case {
    size_t length;
    int32_t blocks;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{500, 1}, Case{501, 2}, Case{1200, 3}}) {
    SCOPED_TRACE(c.length);
    const int32_t before = Header().blockCount;
    const int32_t first = Write(c.length, 0, static_cast<uint8_t>('a' + c.length % 26));
    EXPECT_EQ(first == 0, c.length == 0);
    EXPECT_EQ(Header().blockCount - before, c.blocks);
    EXPECT_EQ(Read(first), std::vector<uint8_t>(c.length, static_cast<uint8_t>('a' + c.length % 26)));
  }
}

TEST_P(ChainTest, ShorterRewriteReusesFirstBlockAndTrimsTheFile) {
  const int32_t first = Write(1200, 0);
  ASSERT_EQ(Header().blockCount, 4);
  EXPECT_EQ(Write(400, first, 'n'), first);
  EXPECT_EQ(Read(first), std::vector<uint8_t>(400, 'n'));
  const AuxiliaryHeader header = Header();
  EXPECT_EQ(header.blockCount, 2);
  EXPECT_EQ(header.freeCount, 0);
  EXPECT_EQ(header.firstFree, 0);
  EXPECT_EQ(FileLength(), 1024u);
}

TEST_P(ChainTest, BlocksFreedInTheMiddleAreTakenFirst) {
  const int32_t a = Write(700, 0);  // blocks 1, 2
  const int32_t b = Write(10, 0);   // block 3
  EXPECT_EQ(Write(0, a), 0);
  AuxiliaryHeader header = Header();
  EXPECT_EQ(header.blockCount, 4);
  EXPECT_EQ(header.freeCount, 2);
  EXPECT_EQ(header.firstFree, a);
  EXPECT_EQ(FileLength(), 4 * 512u);
  const int32_t c = Write(900, 0, 'c');
  EXPECT_EQ(c, a);
  header = Header();
  EXPECT_EQ(header.blockCount, 4);
  EXPECT_EQ(header.freeCount, 0);
  EXPECT_EQ(Read(c), std::vector<uint8_t>(900, 'c'));
  EXPECT_EQ(Read(b), std::vector<uint8_t>(10, 'm'));
}

TEST_P(ChainTest, FreeingTheLastBlocksUnlinksEveryTrailingFreeBlock) {
  const int32_t a = Write(10, 0);   // block 1
  const int32_t b = Write(600, 0);  // blocks 2, 3
  EXPECT_EQ(Write(0, a), 0);        // free list: 1
  EXPECT_EQ(Header().freeCount, 1);
  EXPECT_EQ(Write(0, b), 0);        // frees 2, 3; then 3, 2, 1 are trimmed
  const AuxiliaryHeader header = Header();
  EXPECT_EQ(header.blockCount, 1);
  EXPECT_EQ(header.freeCount, 0);
  EXPECT_EQ(header.firstFree, 0);
  EXPECT_EQ(FileLength(), 512u);
  EXPECT_EQ(Write(20, 0), 1);
}

TEST_P(ChainTest, TrimStopsAtTheHighestBlockInUse) {
  const int32_t a = Write(10, 0);   // block 1
  const int32_t b = Write(10, 0);   // block 2
  const int32_t c = Write(10, 0);   // block 3
  EXPECT_EQ(Write(0, b), 0);        // free list: 2
  EXPECT_EQ(Write(0, c), 0);        // frees 3: 3 and 2 trimmed, 1 stays
  const AuxiliaryHeader header = Header();
  EXPECT_EQ(header.blockCount, 2);
  EXPECT_EQ(header.freeCount, 0);
  EXPECT_EQ(header.firstFree, 0);
  EXPECT_EQ(Read(a), std::vector<uint8_t>(10, 'm'));
}

TEST_P(ChainTest, DamagedChainsEndInAnError) {
  const int32_t first = Write(1200, 0);  // blocks 1, 2, 3
  std::vector<uint8_t> content;
  // A cycle: block 3 leads back to block 1.
  PutWord(3, auxiliary_format::BlockNextOffset, 1);
  EXPECT_EQ(ReadChain(*file_, first, &content), ErrAccessAuxiliary);
  int32_t newFirst = 0;
  const std::vector<uint8_t> small(10, 's');
  EXPECT_EQ(WriteChain(*file_, small.data(), small.size(), first, &newFirst), ErrAccessAuxiliary);
  // A link past the end of the file, and a used length past the block.
  PutWord(1, auxiliary_format::BlockNextOffset, 99);
  EXPECT_EQ(ReadChain(*file_, first, &content), ErrAccessAuxiliary);
  PutWord(1, auxiliary_format::BlockNextOffset, 0);
  PutWord(1, auxiliary_format::BlockUsedOffset, 600);
  EXPECT_EQ(ReadChain(*file_, first, &content), ErrAccessAuxiliary);
  EXPECT_TRUE(content.empty());
  // A first free block outside the file.
  PutWord(0, auxiliary_format::FreeBlockCountOffset, 1);
  PutWord(0, auxiliary_format::FirstFreeBlockOffset, 77);
  EXPECT_EQ(WriteChain(*file_, small.data(), small.size(), 0, &newFirst), ErrAccessAuxiliary);
}

// A free block whose link names a block in use (damage) must not lead a write
// to rewrite that block's links: the chain in use stays whole.
TEST_P(ChainTest, DamagedFreeLinksNeverTouchAChainInUse) {
  const int32_t a = Write(1200, 0, 'a');  // blocks 1, 2, 3
  const int32_t b = Write(1200, 0, 'b');  // blocks 4, 5, 6
  PutWord(6, auxiliary_format::BlockPreviousOffset, a);
  int32_t newFirst = 0;
  const std::vector<uint8_t> small(10, 's');
  // Blocks 5 and 6 are freed and trimmed; unlinking block 6 would cut chain a after block 1.
  EXPECT_EQ(WriteChain(*file_, small.data(), small.size(), b, &newFirst), ErrAccessAuxiliary);
  EXPECT_EQ(Read(a), std::vector<uint8_t>(1200, 'a'));
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, ChainTest, ::testing::Values("", "Pel1Vo2Ka3Mirn4Tu"),
                         [](const auto& param) { return std::string(*param.param ? "Encrypted" : "Plain"); });

}  // namespace
}  // namespace database
