// Finding descriptions by text, by the pinyin spelling of their Chinese characters or by their initials.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavric::pinyin {

// How well a query matches a description; a larger kind is a better match.
//   Equal         the description is the query itself (letters without regard to case)
//   FromStart     the query matches, in any of the ways below, from the description's first character
//   Text          the query is contained in the description as text
//   FullSpelling  the query spells the pinyin of consecutive characters (the last one may be cut short)
//   Initials      the query gives the initial of at least one character (kx for 开心)
// A query of several words separated by spaces matches when every word matches somewhere; its kind is
// that of its worst word.
enum class MatchKind { None = 0, Initials, FullSpelling, Text, FromStart, Equal };

// Matches one GBK description against one GBK query. An empty query matches every description
// (FromStart), an empty description only the empty query.
MatchKind Match(std::string_view gbkDescription, std::string_view gbkQuery);

// The descriptions of a catalogue, each prepared once when added, ranked against a query on every keystroke.
class SearchIndex {
 public:
  void Reserve(std::size_t records);
  void Clear();
  // Adds a record, or replaces the description and common flag of one already added.
  void Add(int record, std::string_view gbkDescription, bool common);
  void Remove(int record);
  void SetCommon(int record, bool common);
  // The time the picker last copied the record's picture; larger is more recent, 0 is never.
  void SetLastCopied(int record, std::int64_t stamp);
  std::size_t Size() const { return entries_.size(); }

  // The records that match, best first: by match kind, then common ones, then the most recently
  // copied, then the lower record number. An empty query (or only spaces) lists every record in
  // that order.
  std::vector<int> Search(std::string_view gbkQuery) const;

 private:
  // What a description keeps for matching: its units (one per character or byte) and, to pass over
  // it quickly, which letters and which other units a query could use on it.
  struct Prepared {
    std::uint32_t firstUnit = 0;  // into units_
    std::uint32_t unitCount = 0;
    std::uint32_t letters = 0;   // every letter a query could use on it (bit 0 = a)
    std::uint32_t initials = 0;  // every letter a matching word can start with
    std::uint64_t others = 0;    // its units other than letters, hashed to one bit each
  };
  struct Entry {
    int record = 0;
    bool common = false;
    std::int64_t lastCopied = 0;
    Prepared prepared;
  };
  std::vector<Entry> entries_;
  std::vector<std::uint16_t> units_;  // every description's units, one after the other
  std::unordered_map<int, std::size_t> byRecord_;
  std::size_t deadUnits_ = 0;  // units of replaced or removed descriptions
  void Compact();
};

}  // namespace tavric::pinyin
