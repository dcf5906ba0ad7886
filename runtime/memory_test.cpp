// Memory services with the constant area, and the block layouts of texts, byte sets and arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/runtime.h"

namespace runtime {
namespace {

// A constant area as the application carries it: a text, then a one-dimensional
// integer array, then the area's end.
struct alignas(8) Constants {
  char text[8] = "abcde";              // 5 bytes and NULs
  uint32_t array[5] = {1, 3, 10, 20, 30};  // dimensions, size, elements
} constants;

class Memory : public ::testing::Test {
 protected:
  void SetUp() override { SetConstantArea(&constants, sizeof constants); }
  void TearDown() override { SetConstantArea(nullptr, 0); }
};

TEST_F(Memory, FreeIgnoresNullAndConstants) {
  RuntimeFree(nullptr);
  RuntimeFree(constants.text);  // the heap would abort on a pointer it never gave out
  RuntimeFree(constants.array + 2);
  EXPECT_STREQ(constants.text, "abcde");
}

TEST_F(Memory, ReallocCopiesConstantsOutUpToTheAreaEnd) {
  char* grown = static_cast<char*>(RuntimeRealloc(constants.text, 100));
  ASSERT_NE(grown, constants.text);
  EXPECT_FALSE(InConstantArea(grown));
  EXPECT_EQ(std::memcmp(grown, &constants, sizeof constants), 0);  // all that follows it in the area
  char* shrunk = static_cast<char*>(RuntimeRealloc(constants.text, 3));
  EXPECT_EQ(std::memcmp(shrunk, "abc", 3), 0);
  RuntimeFree(grown);
  RuntimeFree(shrunk);
  void* fresh = RuntimeRealloc(nullptr, 16);
  EXPECT_NE(fresh, nullptr);
  fresh = RuntimeRealloc(fresh, 1 << 20);
  RuntimeFree(fresh);
}

TEST_F(Memory, MakeArrayWritableCopiesOnlyConstantArrays) {
  void* variable = constants.array;
  MakeArrayWritable(4, &variable);
  ASSERT_NE(variable, static_cast<void*>(constants.array));
  EXPECT_EQ(std::memcmp(variable, constants.array, sizeof constants.array), 0);
  void* heap = variable;
  MakeArrayWritable(4, &variable);
  EXPECT_EQ(variable, heap);
  RuntimeFree(variable);
}

TEST_F(Memory, TextByteSetAndArrayLayouts) {
  EXPECT_EQ(NewText(""), nullptr);
  char* text = NewText(std::string("图片"));
  EXPECT_STREQ(text, "图片");
  RuntimeFree(text);

  EXPECT_EQ(NewByteSet("x", 0), nullptr);
  EXPECT_EQ(ByteSetLength(nullptr), 0u);
  void* bytes = NewByteSet("AB\0C", 4);
  const uint32_t* words = static_cast<const uint32_t*>(bytes);
  EXPECT_EQ(words[0], 1u);
  EXPECT_EQ(words[1], 4u);
  EXPECT_EQ(std::memcmp(ByteSetData(bytes), "AB\0C", 4), 0);
  RuntimeFree(bytes);

  void* array = NewArray(3, sizeof(char*));
  EXPECT_EQ(ArrayElementCount(array), 3u);
  char** elements = static_cast<char**>(ArrayElements(array));
  EXPECT_EQ(elements[1], nullptr);  // cleared
  elements[0] = NewText(std::string("a"));
  elements[2] = NewText(std::string("b"));
  FreePointerArray(array);  // frees the element texts too (checked under the sanitizers)

  void* empty = NewArray(0, 4);
  EXPECT_EQ(static_cast<uint32_t*>(empty)[0], 1u);
  EXPECT_EQ(ArrayElementCount(empty), 0u);
  RuntimeFree(empty);
  uint32_t twoDimensions[] = {2, 3, 4};
  EXPECT_EQ(ArrayElementCount(twoDimensions), 12u);
  EXPECT_EQ(ArrayElements(twoDimensions), static_cast<void*>(twoDimensions + 3));
}

// Arrays of texts grow one copied element at a time, read "" for empty
// elements and past the end, and copy deeply.
TEST_F(Memory, TextArraysGrowReadAndCopyTheirOwnTexts) {
  EXPECT_EQ(TextArrayCount(nullptr), 0u);
  EXPECT_STREQ(TextArrayAt(nullptr, 0), "");
  void* array = nullptr;  // a missing array grows as an empty one
  std::string source = "图片";
  const char* appended[] = {source.c_str(), nullptr, "", "b"};
  for (const char* text : appended) AppendToTextArray(&array, text);
  source[0] = 'x';  // the array holds its own copies
  ASSERT_EQ(TextArrayCount(array), 4u);
  EXPECT_EQ(static_cast<uint32_t*>(array)[0], 1u);
  const char* expected[] = {"图片", "", "", "b"};
  for (size_t i = 0; i < 4; ++i) EXPECT_STREQ(TextArrayAt(array, i), expected[i]) << i;
  EXPECT_STREQ(TextArrayAt(array, 4), "");
  EXPECT_EQ(static_cast<char**>(ArrayElements(array))[1], nullptr);  // the empty text is no block

  void* copy = CopyTextArray(array);
  FreePointerArray(array);  // the copy's texts are its own (checked under the sanitizers)
  ASSERT_EQ(TextArrayCount(copy), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_STREQ(TextArrayAt(copy, i), expected[i]) << i;
  void* copyOfNone = CopyTextArray(nullptr);
  EXPECT_EQ(TextArrayCount(copyOfNone), 0u);
  EXPECT_NE(copyOfNone, nullptr);
  FreePointerArray(copy);
  FreePointerArray(copyOfNone);
}

TEST(Commands, NullTextArgumentsArriveAsEmptyStrings) {
  ValueRecord args[] = {ValueRecord::TextValue(nullptr), ValueRecord::Integer(0)};
  ValueRecord result = CallCommand(
      [](ValueRecord* r, int count, ValueRecord* a) {
        r->SetBits(count == 2 && a[0].TextPointer() != nullptr && *a[0].TextPointer() == '\0' && a[1].low == 0);
      },
      2, args);
  EXPECT_EQ(result.low, 1u);
  EXPECT_EQ(result.tag, TagNone);  // the result record starts cleared
}

}  // namespace
}  // namespace runtime
