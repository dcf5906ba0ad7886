// Matching GBK descriptions against typed queries by text, full pinyin spelling and initials, and ranking them.
#include "catalogue/pinyin/pinyin_search.h"

#include <algorithm>
#include <span>

#include "catalogue/pinyin/pinyin_table.h"

namespace tavric::pinyin {
namespace {

// A unit is one character of a text: an ASCII byte (letters in lower case), a two-byte GBK code
// (lead << 8 | trail), or InvalidUnit | byte for a byte that starts no character.
using Unit = std::uint16_t;
constexpr Unit InvalidUnit = 0x100;
constexpr Unit FullWidthSpace = 0xA1A1;

bool IsLetter(Unit u) { return u >= 'a' && u <= 'z'; }
bool IsTwoByte(Unit u) { return u >= 0x8000; }
std::uint32_t LetterBit(char c) { return 1u << (c - 'a'); }
std::uint64_t OtherBit(Unit u) { return std::uint64_t{1} << ((u * 0x9E3779B1u) >> 26); }

void AppendUnits(std::string_view text, std::vector<Unit>& units) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      units.push_back(static_cast<Unit>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte));
    } else if (i + 1 < text.size() && GbkIndex(byte, static_cast<unsigned char>(text[i + 1])) >= 0) {
      units.push_back(static_cast<Unit>(byte << 8 | static_cast<unsigned char>(text[i + 1])));
      ++i;
    } else {
      units.push_back(static_cast<Unit>(InvalidUnit | byte));
    }
  }
}

std::span<const std::uint16_t> UnitReadings(Unit u) {
  if (!IsTwoByte(u)) return {};
  return ReadingsOf(u >> 8, u & 0xFF);
}

// The quick filters of a description: which letters a query may use on it and with which letter a
// matching word may start (text letters, and every letter and every first letter of its syllables;
// a v in a syllable also admits u), and which other units it holds.
struct Filters {
  std::uint32_t letters = 0;
  std::uint32_t initials = 0;
  std::uint64_t others = 0;
};

Filters FiltersOf(std::span<const Unit> units) {
  Filters f;
  for (Unit u : units) {
    if (IsLetter(u)) {
      f.letters |= LetterBit(static_cast<char>(u));
      f.initials |= LetterBit(static_cast<char>(u));
      continue;
    }
    f.others |= OtherBit(u);
    for (std::uint16_t syllable : UnitReadings(u)) {
      std::string_view text = SyllableText(syllable);
      f.initials |= LetterBit(text[0]);
      for (char c : text) f.letters |= LetterBit(c) | (c == 'v' ? LetterBit('u') : 0);
    }
  }
  return f;
}

// One word of a query with the masks a description must cover for it to match.
struct Word {
  std::vector<Unit> units;
  std::uint32_t letters = 0;
  std::uint32_t first = 0;  // the bit of its first unit when that is a letter
  std::uint64_t others = 0;
};

struct Query {
  std::vector<Unit> whole;  // without leading and trailing spaces, for Equal
  std::vector<Word> words;
};

bool IsSpace(Unit u) { return u == ' ' || u == FullWidthSpace; }

Query ParseQuery(std::string_view text) {
  Query q;
  std::vector<Unit> units;
  AppendUnits(text, units);
  auto begin = std::find_if_not(units.begin(), units.end(), IsSpace);
  auto end = std::find_if_not(units.rbegin(), std::make_reverse_iterator(begin), IsSpace).base();
  q.whole.assign(begin, end);
  for (auto it = begin; it != end;) {
    auto wordEnd = std::find_if(it, end, IsSpace);
    if (wordEnd != it) {
      Word w;
      w.units.assign(it, wordEnd);
      for (Unit u : w.units) {
        if (IsLetter(u)) w.letters |= LetterBit(static_cast<char>(u));
        else w.others |= OtherBit(u);
      }
      if (IsLetter(w.units[0])) w.first = LetterBit(static_cast<char>(w.units[0]));
      q.words.push_back(std::move(w));
    }
    it = std::find_if_not(wordEnd, end, IsSpace);
  }
  return q;
}

// How the rest of a word can be matched from some unit on, as a set of outcomes:
//   AllText     every unit matched as text
//   Spelled     pinyin used, no character by its initial alone (a cut-short last syllable longer
//               than an initial counts as spelled)
//   LastInitial pinyin used only for the last character, by what could be its initial (kai心 is
//               spelled, 开x and k are initials)
//   Initial     some character before the last matched by its initial alone
constexpr std::uint8_t AllText = 1, Spelled = 2, LastInitial = 4, Initial = 8;
constexpr std::uint8_t Known = 0x80;  // marks a memo entry as computed

// The length of the initial of a syllable when it has two letters (zh, ch, sh), else 1.
int LongInitial(std::string_view s) {
  return s.size() > 2 && s[1] == 'h' && (s[0] == 'z' || s[0] == 'c' || s[0] == 's') ? 2 : 1;
}

class WordMatcher {
 public:
  WordMatcher(std::span<const Unit> description, std::span<const Unit> word, std::vector<std::uint8_t>& memo)
      : desc_(description), word_(word), memo_(memo) {
    memo_.assign(desc_.size() * word_.size(), 0);
  }

  MatchKind Best() {
    MatchKind best = MatchKind::None;
    for (std::size_t start = 0; start < desc_.size(); ++start) {
      std::uint8_t outcomes = Outcomes(start, 0);
      if (outcomes == 0) continue;
      if (start == 0) return MatchKind::FromStart;
      if (outcomes & AllText) return MatchKind::Text;
      best = std::max(best, outcomes & Spelled ? MatchKind::FullSpelling : MatchKind::Initials);
    }
    return best;
  }

 private:
  std::span<const Unit> desc_;
  std::span<const Unit> word_;
  std::vector<std::uint8_t>& memo_;

  // The outcomes of matching word_[at...] from desc_[unit] on; at < word_.size().
  std::uint8_t Outcomes(std::size_t unit, std::size_t at) {
    if (unit >= desc_.size()) return 0;
    std::uint8_t& memo = memo_[unit * word_.size() + at];
    if (memo & Known) return memo & ~Known;
    std::uint8_t result = 0;
    const std::size_t rest = word_.size() - at;
    if (word_[at] == desc_[unit]) result |= rest == 1 ? AllText : Outcomes(unit + 1, at + 1);
    if (IsLetter(word_[at])) {
      for (std::uint16_t syllable : UnitReadings(desc_[unit])) {
        std::string_view s = SyllableText(syllable);
        std::size_t same = 0;
        while (same < s.size() && same < rest &&
               (word_[at + same] == static_cast<Unit>(s[same]) || (s[same] == 'v' && word_[at + same] == 'u')))
          ++same;
        if (same == 0) continue;
        const std::size_t initial = static_cast<std::size_t>(LongInitial(s));
        if (same == s.size()) {
          if (same == rest) {
            result |= Spelled;
          } else if (std::uint8_t next = Outcomes(unit + 1, at + same)) {
            result |= next & Initial ? Initial : 0;
            result |= next & ~Initial ? Spelled : 0;
          }
        } else if (same == rest) {
          // The word ends inside the syllable: a cut-short last syllable, or the last initial.
          result |= same == 1 || same == initial ? LastInitial : Spelled;
        }
        // Initials of characters before the last: the first letter, and zh, ch, sh whole.
        for (std::size_t length = 1; length <= std::min(initial, same); ++length) {
          if (length < s.size() && length < rest && Outcomes(unit + 1, at + length)) result |= Initial;
        }
      }
    }
    memo = result | Known;
    return result;
  }
};

MatchKind MatchPrepared(std::span<const Unit> description, const Filters& filters, const Query& query,
                        std::vector<std::uint8_t>& memo) {
  if (query.words.empty()) return description.empty() ? MatchKind::Equal : MatchKind::FromStart;
  if (std::ranges::equal(description, query.whole)) return MatchKind::Equal;
  MatchKind worst = MatchKind::Equal;
  for (const Word& w : query.words) {
    // A unit takes at most one syllable's letters, so a longer word cannot match; this also bounds
    // the matcher's memo and depth by the description's length.
    if ((w.letters & ~filters.letters) || (w.first & ~filters.initials) || (w.others & ~filters.others) ||
        w.units.size() > description.size() * (SyllableSize - 1))
      return MatchKind::None;
    MatchKind kind = WordMatcher(description, w.units, memo).Best();
    if (kind == MatchKind::None) return MatchKind::None;
    worst = std::min(worst, kind);
  }
  return worst;
}

}  // namespace

MatchKind Match(std::string_view gbkDescription, std::string_view gbkQuery) {
  std::vector<Unit> units;
  AppendUnits(gbkDescription, units);
  std::vector<std::uint8_t> memo;
  return MatchPrepared(units, FiltersOf(units), ParseQuery(gbkQuery), memo);
}

void SearchIndex::Reserve(std::size_t records) {
  entries_.reserve(records);
  byRecord_.reserve(records);
}

void SearchIndex::Clear() {
  entries_.clear();
  units_.clear();
  byRecord_.clear();
  deadUnits_ = 0;
}

void SearchIndex::Add(int record, std::string_view gbkDescription, bool common) {
  auto [it, added] = byRecord_.try_emplace(record, entries_.size());
  if (added) {
    entries_.push_back(Entry{record, common, 0, {}});
  } else {
    entries_[it->second].common = common;
    deadUnits_ += entries_[it->second].prepared.unitCount;
  }
  Prepared& p = entries_[it->second].prepared;
  p.firstUnit = static_cast<std::uint32_t>(units_.size());
  AppendUnits(gbkDescription, units_);
  p.unitCount = static_cast<std::uint32_t>(units_.size() - p.firstUnit);
  Filters f = FiltersOf(std::span<const Unit>(units_).subspan(p.firstUnit, p.unitCount));
  p.letters = f.letters;
  p.initials = f.initials;
  p.others = f.others;
  if (deadUnits_ > units_.size() / 2) Compact();
}

void SearchIndex::Remove(int record) {
  auto it = byRecord_.find(record);
  if (it == byRecord_.end()) return;
  std::size_t index = it->second;
  deadUnits_ += entries_[index].prepared.unitCount;
  byRecord_.erase(it);
  if (index + 1 != entries_.size()) {
    entries_[index] = entries_.back();
    byRecord_[entries_[index].record] = index;
  }
  entries_.pop_back();
  if (deadUnits_ > units_.size() / 2) Compact();
}

void SearchIndex::Compact() {
  std::vector<Unit> units;
  units.reserve(units_.size() - deadUnits_);
  for (Entry& e : entries_) {
    auto first = units_.begin() + e.prepared.firstUnit;
    e.prepared.firstUnit = static_cast<std::uint32_t>(units.size());
    units.insert(units.end(), first, first + e.prepared.unitCount);
  }
  units_ = std::move(units);
  deadUnits_ = 0;
}

void SearchIndex::SetCommon(int record, bool common) {
  if (auto it = byRecord_.find(record); it != byRecord_.end()) entries_[it->second].common = common;
}

void SearchIndex::SetLastCopied(int record, std::int64_t stamp) {
  if (auto it = byRecord_.find(record); it != byRecord_.end()) entries_[it->second].lastCopied = stamp;
}

std::vector<int> SearchIndex::Search(std::string_view gbkQuery) const {
  const Query query = ParseQuery(gbkQuery);
  struct Hit {
    int rank;  // match kind, then common
    std::int64_t lastCopied;
    int record;
  };
  std::vector<Hit> hits;
  std::vector<std::uint8_t> memo;
  const std::span<const Unit> units(units_);
  for (const Entry& e : entries_) {
    MatchKind kind = MatchKind::FromStart;
    if (!query.words.empty()) {
      const Prepared& p = e.prepared;
      kind =
          MatchPrepared(units.subspan(p.firstUnit, p.unitCount), Filters{p.letters, p.initials, p.others}, query, memo);
      if (kind == MatchKind::None) continue;
    }
    hits.push_back(Hit{static_cast<int>(kind) * 2 + (e.common ? 1 : 0), e.lastCopied, e.record});
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.rank != b.rank) return a.rank > b.rank;
    if (a.lastCopied != b.lastCopied) return a.lastCopied > b.lastCopied;
    return a.record < b.record;
  });
  std::vector<int> records;
  records.reserve(hits.size());
  for (const Hit& h : hits) records.push_back(h.record);
  return records;
}

}  // namespace tavric::pinyin
