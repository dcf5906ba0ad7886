// Integer division, remainder and the two conversion commands.
#include <cmath>

#include "runtime/commands.h"
#include "runtime/runtime.h"

namespace runtime {

void IntegerDivide(ValueRecord* result, int count, ValueRecord* args) {
  // With no arguments the result is 0. Each further argument divides in turn, truncating toward
  // zero after every step: 7, 2, 2 gives trunc(3.5)=3, then trunc(1.5)=1.
  double value = count > 0 ? NumericValue(args[0]) : 0;
  for (int i = 1; i < count; ++i) {
    double divisor = NumericValue(args[i]);
    // A zero divisor raises a runtime error instead of producing an infinity or NaN.
    if (divisor == 0) RaiseRuntimeError(NoErrorCode, "不能整除于零");
    value = std::trunc(value / divisor);
  }
  result->SetBits(ValueRecord::DoubleValue(value).Bits());
}

void Remainder(ValueRecord* result, int count, ValueRecord* args) {
  double value = count > 0 ? NumericValue(args[0]) : 0;
  for (int i = 1; i < count; ++i) {
    double divisor = NumericValue(args[i]);
    if (divisor == 0) RaiseRuntimeError(NoErrorCode, "不能求余数于零");
    // fmod keeps the sign of the dividend: -7 and 3 give -1.
    value = std::fmod(value, divisor);
  }
  result->SetBits(ValueRecord::DoubleValue(value).Bits());
}

void ToInteger(ValueRecord* result, int count, ValueRecord* args) {
  // The 32-bit integer is stored as its bit pattern, so negative values keep their
  // two's-complement bits.
  result->SetBits(static_cast<uint32_t>(count > 0 ? ValueToInteger(args[0]) : 0));
}

void ToText(ValueRecord* result, int count, ValueRecord* args) {
  // The new text's pointer is stored as the result's bits; null when no argument was given.
  result->SetBits(reinterpret_cast<uintptr_t>(count > 0 ? ValueToText(args[0]) : nullptr));
}

void GetRunDirectory(ValueRecord* result, int, ValueRecord*) {
  result->SetBits(reinterpret_cast<uintptr_t>(NewText(ProgramDirectory())));
}

}  // namespace runtime
