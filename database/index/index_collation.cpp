// Lookup in the collation tables of text orders 1 and 2.
#include "database/index/index_collation.h"

namespace database {

// The order-2 remapping works on the bytes that a code stands for.
static uint16_t ReverseCode(uint16_t code) {
  const uint16_t value = static_cast<uint16_t>(code - CollationBias);
  const int lead = value & 0xFF;
  const int trail = value >> 8;
  const int reversedLead = 0x1A7 - lead;  // B0 <-> F7
  const int reversedTrail = 0x19F - trail;  // A1 <-> FE
  return static_cast<uint16_t>((reversedLead | (reversedTrail << 8)) + CollationBias);
}

bool CollateCharacter(int textOrder, uint8_t lead, uint8_t trail, uint8_t* outLead, uint8_t* outTrail) {
  if (lead < CollationFirstLead || lead >= CollationFirstLead + CollationRows || trail < CollationFirstTrail ||
      trail >= CollationFirstTrail + CollationColumns) {
    return false;
  }
  uint16_t code = CollationTable[(lead - CollationFirstLead) * CollationColumns + (trail - CollationFirstTrail)];
  if (code & 0x8000) {
    const int entry = code & 0x7FFF;
    code = entry < CollationSecondSize ? CollationSecondTable[entry] : 0;
  }
  if (code == 0) return false;
  if (textOrder == 2) code = ReverseCode(code);
  const uint16_t value = static_cast<uint16_t>(code - CollationBias);
  *outLead = static_cast<uint8_t>(value & 0xFF);
  *outTrail = static_cast<uint8_t>(value >> 8);
  return true;
}

}  // namespace database
