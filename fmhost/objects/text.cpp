/*
 * Edits styled text held as a UTF-16 buffer plus an ordered map from each run's start to its
 * length and style. Each edit clamps its range with clampRange, makes the range's edges run
 * boundaries with splitAt, rewrites the runs inside, then calls mergeAround only where equal runs
 * may now touch. subText and insert move runs between texts by rebasing or shifting their starts,
 * so callers may pass any position or count.
 */
#include "objects/text.h"

#include <algorithm>
#include <iterator>

#include "objects/utf.h"

namespace fmhost {

namespace {

// Clamps [position, position+count) to [0, size) without overflowing.
std::pair<uint32_t, uint32_t> clampRange(uint32_t size, uint32_t position, uint32_t count) {
  // Subtracting first means position + count is never formed, so kRest cannot wrap: size 10,
  // position 4, count kRest gives {4, 6}, and position 12 gives {10, 0}.
  if (position >= size) return {size, 0};
  const uint32_t available = size - position;
  return {position, std::min(count, available)};
}

} // namespace

Text Text::fromUtf8(std::string_view utf8) { return Text(utf8ToUtf16(utf8)); }

std::string Text::toUtf8() const { return utf16ToUtf8(units_); }

void Text::assign(std::u16string_view units) {
  units_.assign(units);
  runs_.clear();
}

uint32_t Text::copyUnits(char16_t *buffer, uint32_t position, uint32_t count) const {
  const auto [start, length] = clampRange(size(), position, count);
  if (length > 0) std::copy_n(units_.data() + start, length, buffer);
  return length;
}

Text Text::subText(uint32_t position, uint32_t count) const {
  const auto [start, length] = clampRange(size(), position, count);
  Text out(units_.substr(start, length));
  const uint32_t end = start + length;
  for (auto it = firstEndingAfter(start); it != runs_.end() && it->first < end; ++it) {
    const uint32_t from = std::max(it->first, start);
    const uint32_t to = std::min(it->first + it->second.length, end);
    // Runs are cut to the window and rebased: a run at 2 of length 6 under subText(4, 3) becomes
    // one at 0 of length 3, and an empty window gives from == to and no runs.
    if (from < to) out.runs_.emplace_hint(out.runs_.end(), from - start, Run{to - from, it->second.style});
  }
  return out;
}

void Text::insert(uint32_t position, const Text &other) {
  position = std::min(position, size());
  // `other` may be this very text: take what we need before changing anything.
  const std::u16string insertedUnits = other.units_;
  const RunMap insertedRuns = other.runs_;
  const auto shift = static_cast<uint32_t>(insertedUnits.size());
  splitAt(position);
  // The runs from `position` on move right, keeping their order; appending
  // moves none.
  const auto tail = runs_.lower_bound(position);
  // Map keys are const, so the later runs are copied out and re-added with shifted starts; the
  // inserted runs fall between position and position + shift, so every emplace at the end stays in
  // order.
  const std::vector<std::pair<const uint32_t, Run>> moved(tail, runs_.end());
  runs_.erase(tail, runs_.end());
  for (const auto &[start, run] : insertedRuns) runs_.emplace_hint(runs_.end(), start + position, run);
  for (const auto &[start, run] : moved) runs_.emplace_hint(runs_.end(), start + shift, run);
  units_.insert(position, insertedUnits);
  // Only the two seams can have brought equal runs together.
  for (const uint32_t seam : {position, position + shift}) {
    const auto at = runs_.find(seam);
    if (at != runs_.end()) mergeAround(at);
  }
}

void Text::append(const Text &other, uint32_t position, uint32_t count) {
  insert(size(), other.subText(position, count));
}

void Text::setStyle(const CharacterStyle &style, uint32_t position, uint32_t count) {
  const auto [start, length] = clampRange(size(), position, count);
  if (length == 0) return;
  const uint32_t end = start + length;
  // Splitting both ends keeps the style outside the range: {0,10,A} styled B over 3..7 leaves
  // {0,3,A}, {3,4,B}, {7,3,A}, and with B equal to A the merge restores {0,10,A}.
  splitAt(start);
  splitAt(end);
  auto it = runs_.lower_bound(start);
  while (it != runs_.end() && it->first < end) it = runs_.erase(it);
  mergeAround(runs_.emplace_hint(it, start, Run{length, style}));
}

std::optional<CharacterStyle> Text::styleAt(uint32_t position) const {
  auto it = runs_.upper_bound(position);
  if (it == runs_.begin()) return std::nullopt;
  --it;
  // Only the run just before upper_bound can cover position, and since it starts at or before
  // position the subtraction cannot wrap.
  if (position - it->first < it->second.length) return it->second.style;
  return std::nullopt;
}

std::vector<StyleRun> Text::runs() const {
  std::vector<StyleRun> out;
  out.reserve(runs_.size());
  for (const auto &[start, run] : runs_) out.push_back({start, run.length, run.style});
  return out;
}

void Text::splitAt(uint32_t position) {
  auto it = runs_.upper_bound(position);
  if (it == runs_.begin()) return;
  --it;
  const uint32_t runEnd = it->first + it->second.length;
  // Only a run strictly spanning position is split: {2,5} at 4 becomes {2,2} and {4,3}; a run's
  // start or end, or a gap, changes nothing.
  if (position > it->first && position < runEnd) {
    it->second.length = position - it->first;
    runs_.emplace_hint(std::next(it), position, Run{runEnd - position, it->second.style});
  }
}

void Text::mergeAround(RunMap::iterator at) {
  if (at != runs_.begin()) {
    const auto before = std::prev(at);
    if (before->first + before->second.length == at->first && before->second.style == at->second.style) {
      before->second.length += at->second.length;
      runs_.erase(at);
      // Pointing at the survivor lets the forward check use the combined length, so three touching
      // equal runs end as one.
      at = before;
    }
  }
  const auto after = std::next(at);
  if (after != runs_.end() && at->first + at->second.length == after->first &&
      after->second.style == at->second.style) {
    at->second.length += after->second.length;
    runs_.erase(after);
  }
}

Text::RunMap::const_iterator Text::firstEndingAfter(uint32_t position) const {
  auto it = runs_.upper_bound(position);
  if (it != runs_.begin()) {
    const auto before = std::prev(it);
    // The run covering position wins; otherwise the first run starting after it: runs {0,3} and
    // {5,2} give {5,2} for position 4.
    if (before->first + before->second.length > position) return before;
  }
  return it;
}

} // namespace fmhost
