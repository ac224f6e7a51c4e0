// A FileMaker data value: a typed value (text with styles, number, date,
// time, timestamp, container, boolean) that every reader can take in any of
// the other forms through FileMaker's conversions. An empty value is empty in
// every form: no text, number 0, day 0.
#pragma once

#include <cstdint>
#include <string>

#include "fm_plugin.h"
#include "objects/container.h"
#include "objects/date_time.h"
#include "objects/fixed_point.h"
#include "objects/text.h"

namespace fmhost {

struct Locale {
  std::string name = "en_US";
};

class Data {
public:
  FMDataType type() const { return type_; }
  bool isEmpty() const { return empty_; }
  const Locale &locale() const;

  void clear();
  void setText(Text text);
  void setNumber(const Decimal &value);
  // A double is taken as the shortest decimal that reads back as it.
  void setNumber(double value) { setNumber(Decimal::fromDouble(value)); }
  void setEmptyNumber();
  void setBoolean(bool value);
  void setDate(int32_t dayNumber);
  void setTime(double secondsSinceMidnight);
  void setTimestamp(const DateTime &value);
  void setContainer(Container container, bool forceBinaryType);
  // FileMaker's "set as text with a native type": the text is read as that
  // type. Returns an error code; on error the value is left unchanged.
  int16_t setFromText(const Text &text, int32_t nativeType);

  // The views below belong to the value and change with it.
  const Text &asText() const;
  const FixedPoint &asNumber() const;
  // A number reads as a day number here and as seconds since the epoch in
  // the timestamp view. Both views keep the time of day of a time value.
  const DateTime &asDate() const;
  const DateTime &asTimestamp() const;
  const Container &container() const { return container_; }
  // The exact number this value reads as (asNumber() keeps only FileMaker's
  // default precision), and the nearest double to it.
  Decimal decimalValue() const;
  double numberValue() const { return decimalValue().toDouble(); }
  bool isTrue() const;

private:
  FMDataType type_ = kDTInvalid;
  bool empty_ = true;
  Text text_;
  Decimal number_; // a number, a boolean or a time's seconds
  DateTime dateTime_;
  Container container_;

  mutable Text textView_;
  mutable FixedPoint numberView_;
  mutable DateTime dateView_;
  mutable DateTime timestampView_;
};

} // namespace fmhost
