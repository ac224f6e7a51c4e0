#include "objects/text.h"

#include <algorithm>

#include "objects/utf.h"

namespace fmhost {

namespace {

// Clamps [position, position+count) to [0, size) without overflowing.
std::pair<uint32_t, uint32_t> clampRange(uint32_t size, uint32_t position, uint32_t count) {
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
  for (const StyleRun &run : runs_) {
    const uint32_t runEnd = run.start + run.length;
    const uint32_t from = std::max(run.start, start);
    const uint32_t to = std::min(runEnd, end);
    if (from < to) out.runs_.push_back({from - start, to - from, run.style});
  }
  return out;
}

void Text::insert(uint32_t position, const Text &other) {
  position = std::min(position, size());
  // `other` may be this very text: take what we need before changing anything.
  const std::u16string insertedUnits = other.units_;
  const std::vector<StyleRun> insertedRuns = other.runs_;
  const auto shift = static_cast<uint32_t>(insertedUnits.size());
  splitAt(position);
  for (StyleRun &run : runs_) {
    if (run.start >= position) run.start += shift;
  }
  for (StyleRun run : insertedRuns) {
    run.start += position;
    runs_.push_back(run);
  }
  units_.insert(position, insertedUnits);
  normalize();
}

void Text::append(const Text &other, uint32_t position, uint32_t count) {
  insert(size(), other.subText(position, count));
}

void Text::setStyle(const CharacterStyle &style, uint32_t position, uint32_t count) {
  const auto [start, length] = clampRange(size(), position, count);
  if (length == 0) return;
  const uint32_t end = start + length;
  const uint32_t first = start; // a structured binding cannot be captured before clang 16
  splitAt(start);
  splitAt(end);
  std::erase_if(runs_, [first, end](const StyleRun &run) { return run.start >= first && run.start < end; });
  runs_.push_back({start, length, style});
  normalize();
}

std::optional<CharacterStyle> Text::styleAt(uint32_t position) const {
  for (const StyleRun &run : runs_) {
    if (position >= run.start && position - run.start < run.length) return run.style;
  }
  return std::nullopt;
}

void Text::splitAt(uint32_t position) {
  for (size_t i = 0; i < runs_.size(); ++i) {
    StyleRun &run = runs_[i];
    if (position > run.start && position < run.start + run.length) {
      StyleRun tail{position, run.start + run.length - position, run.style};
      run.length = position - run.start;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
      return;
    }
  }
}

void Text::normalize() {
  std::erase_if(runs_, [](const StyleRun &run) { return run.length == 0; });
  std::sort(runs_.begin(), runs_.end(),
            [](const StyleRun &a, const StyleRun &b) { return a.start < b.start; });
  std::vector<StyleRun> merged;
  for (const StyleRun &run : runs_) {
    if (!merged.empty() && merged.back().start + merged.back().length == run.start &&
        merged.back().style == run.style) {
      merged.back().length += run.length;
    } else {
      merged.push_back(run);
    }
  }
  runs_ = std::move(merged);
}

} // namespace fmhost
