// FileMaker's styled text: UTF-16 content plus style runs. Runs are kept
// sorted, never overlap, never reach past the end and never touch an equal
// neighbour (equal neighbours are merged), so two texts that look the same
// compare equal run for run. Runs are kept in an ordered map by start, so
// styling a range costs the logarithm of the run count plus the runs that
// range covers, whatever the text holds elsewhere.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/character_style.h"

namespace fmhost {

struct StyleRun {
  uint32_t start = 0;
  uint32_t length = 0;
  CharacterStyle style;
  bool operator==(const StyleRun &) const = default;
};

class Text {
public:
  // Position and count arguments accept any value: ranges are cut at the end.
  static constexpr uint32_t kRest = 0xFFFFFFFFu;

  Text() = default;
  explicit Text(std::u16string units) : units_(std::move(units)) {}
  static Text fromUtf8(std::string_view utf8);

  const std::u16string &units() const { return units_; }
  uint32_t size() const { return static_cast<uint32_t>(units_.size()); }
  bool empty() const { return units_.empty(); }
  std::string toUtf8() const;

  // Replaces the content; styles go with the old content.
  void assign(std::u16string_view units);
  // Copies up to `count` units from `position` on; returns how many it copied.
  uint32_t copyUnits(char16_t *buffer, uint32_t position, uint32_t count) const;

  Text subText(uint32_t position, uint32_t count = kRest) const;
  void insert(uint32_t position, const Text &other);
  void append(const Text &other, uint32_t position = 0, uint32_t count = kRest);

  void setStyle(const CharacterStyle &style, uint32_t position, uint32_t count);
  // The style of the run covering `position`, or none when no run does.
  std::optional<CharacterStyle> styleAt(uint32_t position) const;
  // The runs in order of their start.
  std::vector<StyleRun> runs() const;
  static CharacterStyle defaultStyle() { return CharacterStyle{}; }

  bool operator==(const Text &) const = default;

private:
  struct Run {
    uint32_t length = 0;
    CharacterStyle style;
    bool operator==(const Run &) const = default;
  };
  using RunMap = std::map<uint32_t, Run>;

  // Makes `position` a run boundary, splitting the run that spans it.
  void splitAt(uint32_t position);
  // Merges the run at `at` with equal neighbours that touch it.
  void mergeAround(RunMap::iterator at);
  // The first run that ends after `position`.
  RunMap::const_iterator firstEndingAfter(uint32_t position) const;

  std::u16string units_;
  RunMap runs_;
};

} // namespace fmhost
