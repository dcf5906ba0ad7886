// Randomised appends and key rewrites against an in-memory model of the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

#include "database/error_codes.h"
#include "database/index/index_key.h"
#include "database/index/index_pages.h"
#include "database/index/index_test_support.h"

namespace database {
namespace {

using testing::TestIndex;
using testing::TestRecordLength;

// keyFields index into the test's field table. The seed drives both the value draws and the test
// instance's name.
struct Layout {
  const char* what;
  std::vector<int> keyFields;
  int32_t pageSize;
  int32_t textOrder;
  int32_t flags;
  uint32_t seed;
};

// Values drawn from small sets so that equal keys, case-only and blank-only
// differences and the special numbers come up often.
class ValueSource {
 public:
  explicit ValueSource(uint32_t seed) : random_(seed) {}

  // Writes one random value of the field's type. Text is 0 to 4 pieces, zero-filled and cut at
  // textWidth, so empty text and a character split at the width both occur. Unlisted types are
  // left unchanged.
  void Fill(const FieldDefinition& field, uint8_t* bytes) {
    switch (field.type) {
      case FieldText: {
        static const char* const pieces[] = {"a", "A", "b", " ", "啊", "张", "吖", "王", "z", "\xA1\xA1"};
        std::string text;
        const int parts = Pick(5);
        for (int i = 0; i < parts; ++i) text += pieces[Pick(10)];
        std::memset(bytes, 0, field.textWidth);
        std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), field.textWidth));
        break;
      }
      case FieldInt: {
        // Gives -20 to 19, so equal integer keys recur often.
        const int32_t value = Pick(40) - 20;
        std::memcpy(bytes, &value, 4);
        break;
      }
      case FieldDouble:
      case FieldDateTime: {
        static const double values[] = {0.0, -0.0, -1.0, -1.25, -0.5, 0.5, 2.75, -2.9, 1e9,
                                        std::numeric_limits<double>::quiet_NaN()};
        std::memcpy(bytes, &values[Pick(10)], 8);
        break;
      }
      // Draws 0, 1 or 2: two distinct true bytes that must compare equal.
      case FieldBool: bytes[0] = static_cast<uint8_t>(Pick(3)); break;
      default: break;
    }
  }
  // Uses the remainder of the engine's output, so n must be positive.
  int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

 private:
  std::mt19937 random_;
};

class IndexRandomTest : public ::testing::TestWithParam<Layout> {};

TEST_P(IndexRandomTest, AppendsAndRewritesMatchTheModel) {
  const Layout& layout = GetParam();
  TestIndex test;
  ASSERT_EQ(test.Create(layout.keyFields, layout.pageSize, layout.textOrder, layout.flags), 0);
  const FieldTable& fields = test.Fields();
  ValueSource source(layout.seed);
  std::vector<std::vector<uint8_t>> records;
  const std::vector<uint8_t> zeroKey(IndexKeyLength(test.Index()), 0);

  // Keys are rebuilt from the current records, and test.Check must report no problem for them. The
  // expected tree order sorts by normalised key, then by record position. Reading allows
  // records.size() + 1 entries, so the read must end with ErrLastIndexEntry, not stop at the
  // limit.
  auto checkAgainstModel = [&](int batch) {
    std::vector<std::vector<uint8_t>> keys(records.size());
    for (size_t r = 0; r < records.size(); ++r) IndexBuildKey(test.Index(), records[r].data(), &keys[r]);
    ASSERT_EQ(test.Check(&keys), "") << layout.what << " batch " << batch;
    // The entries in tree order are the records sorted by normalised key, then position.
    std::vector<std::pair<std::vector<uint8_t>, int32_t>> model;
    for (size_t r = 0; r < records.size(); ++r) {
      std::vector<uint8_t> normalised;
      IndexNormaliseKey(test.Index(), keys[r].data(), &normalised);
      model.emplace_back(normalised, static_cast<int32_t>(r));
    }
    const KeyLayout& keyLayout = test.Index().State().layout;
    std::sort(model.begin(), model.end(), [&](const auto& a, const auto& b) {
      const int order = CompareKeys(keyLayout, a.first.data(), b.first.data());
      return order != 0 ? order < 0 : a.second < b.second;
    });
    std::vector<IndexEntry> entries;
    ASSERT_EQ(IndexReadEntries(test.Index(), nullptr, records.size() + 1, &entries), ErrLastIndexEntry);
    ASSERT_EQ(entries.size(), model.size());
    for (size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(entries[i].record, model[i].second) << layout.what << " batch " << batch << " entry " << i;
    }
  };

  const int batches = 30, perBatch = 100;
  for (int batch = 0; batch < batches; ++batch) {
    for (int op = 0; op < perBatch; ++op) {
      // The first operation is always an append. After that, about one in three.
      if (records.empty() || source.Pick(3) == 0) {
        // Append: a blank record gets the zero key.
        records.emplace_back(TestRecordLength, 0);
        ASSERT_EQ(IndexInsertEntry(test.Index(), static_cast<int32_t>(records.size() - 1), zeroKey.data()), 0);
        continue;
      }
      // Rewrite one key field of a record: move its entry from the old key to the new.
      const int32_t position = source.Pick(static_cast<int>(records.size()));
      const FieldDefinition& field = fields[layout.keyFields[source.Pick(static_cast<int>(layout.keyFields.size()))]];
      std::vector<uint8_t> oldKey, newKey;
      // The old key is built before Fill changes the record, so IndexMoveEntry can find the
      // existing entry.
      IndexBuildKey(test.Index(), records[position].data(), &oldKey);
      source.Fill(field, records[position].data() + field.offset);
      IndexBuildKey(test.Index(), records[position].data(), &newKey);
      ASSERT_EQ(IndexMoveEntry(test.Index(), position, oldKey.data(), newKey.data()), 0);
    }
    checkAgainstModel(batch);
    // Reopening after batches 9, 19 and 29 checks that the tree survives a close and reopen.
    if (batch % 10 == 9) {
      ASSERT_EQ(test.Reopen(), 0);
    }
  }
}

// Instances are named after their seeds, so each seed must differ. Flags 3 sets both
// IgnoreLetterCase and IgnoreBlanks.
INSTANTIATE_TEST_SUITE_P(
    Layouts, IndexRandomTest,
    ::testing::Values(Layout{"text, four per page, case and blanks ignored", {0}, 224, 0, 3, 1},
                      Layout{"integer, double, date-time, nine per page", {1, 2, 3}, 224, 0, 0, 2},
                      Layout{"short text, logic, text in pinyin order, four per page", {5, 4, 0}, 256, 1, 1, 3},
                      Layout{"double in reverse pinyin order, smallest real page", {2}, 512, 2, 2, 4},
                      Layout{"text and integer, three per page", {0, 1}, 224, 0, 0, 5}),
    [](const ::testing::TestParamInfo<Layout>& param) { return "Seed" + std::to_string(param.param.seed); });

}  // namespace
}  // namespace database
