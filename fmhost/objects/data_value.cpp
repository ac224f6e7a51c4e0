/*
 * Each setter first resets the whole value through clear, then records its type, its emptiness and
 * one payload, so no payload of an earlier type lingers. The as* readers convert from the stored
 * type on demand and cache the result in a mutable view member, so the reference they return is
 * overwritten by the next call of the same reader. setFromText picks a parser by native type and
 * calls a setter only after parsing succeeds.
 */
#include "objects/data_value.h"

#include "objects/date_text.h"
#include "objects/error_codes.h"
#include "objects/number_text.h"

namespace fmhost {

const Locale &Data::locale() const {
  static const Locale kDefault;
  return kDefault;
}

void Data::clear() { *this = Data(); }

void Data::setText(Text text) {
  clear();
  type_ = kDTText;
  empty_ = text.empty();
  text_ = std::move(text);
}

void Data::setNumber(const Decimal &value) {
  clear();
  type_ = kDTNumber;
  empty_ = false;
  number_ = value;
}

void Data::setEmptyNumber() {
  clear();
  // empty_ stays true from clear, giving a number-typed value with no content; setFromText uses it
  // for text that reads as no number.
  type_ = kDTNumber;
}

void Data::setBoolean(bool value) {
  clear();
  type_ = kDTBoolean;
  empty_ = false;
  number_ = value ? 1 : 0;
}

void Data::setDate(int32_t dayNumber) {
  clear();
  type_ = kDTDate;
  empty_ = false;
  dateTime_.setDayNumber(dayNumber);
}

void Data::setTime(double secondsSinceMidnight) {
  clear();
  type_ = kDTTime;
  empty_ = false;
  // A time is a duration in FileMaker: 25:00:00 stays 25 hours.
  number_ = Decimal::fromDouble(secondsSinceMidnight);
}

void Data::setTimestamp(const DateTime &value) {
  clear();
  type_ = kDTTimeStamp;
  empty_ = false;
  dateTime_ = value;
}

void Data::setContainer(Container container, bool forceBinaryType) {
  clear();
  (void)forceBinaryType; // a container is always of the binary type here
  type_ = kDTBinary;
  // A container with no streams counts as empty.
  empty_ = container.count() == 0;
  container_ = std::move(container);
}

int16_t Data::setFromText(const Text &text, int32_t nativeType) {
  const std::u16string &units = text.units();
  switch (nativeType) {
  case kDTText:
    setText(text);
    return error::kNone;
  case kDTNumber:
  case kDTBoolean:
    if (auto number = parseLenientNumber(units)) {
      // Any non-zero number makes a true boolean, so "0.5" is true and "0" is false. Unreadable
      // text gives an empty number even when a boolean was asked for.
      nativeType == kDTNumber ? setNumber(*number) : setBoolean(*number != 0);
    } else {
      setEmptyNumber();
    }
    return error::kNone;
  case kDTDate:
  case kDTTime:
  case kDTTimeStamp:
    break;
  default:
    return error::kInvalidArgument;
  }
  // Empty text for a date, time or timestamp type gives an empty value of that type rather than a
  // parse error.
  if (text.empty()) {
    clear();
    type_ = static_cast<FMDataType>(nativeType);
    return error::kNone;
  }
  if (nativeType == kDTDate) {
    const auto day = parseDate(units);
    if (!day) return error::kInvalidDate;
    setDate(*day);
  } else if (nativeType == kDTTime) {
    const auto seconds = parseTime(units);
    if (!seconds) return error::kInvalidTime;
    setTime(*seconds);
  } else {
    const auto stamp = parseTimestamp(units);
    // A timestamp whose date part or time part fails reports kInvalidDate either way.
    if (!stamp) return error::kInvalidDate;
    setTimestamp(*stamp);
  }
  return error::kNone;
}

const Text &Data::asText() const {
  if (type_ == kDTText) return text_;
  std::string rendered;
  if (!empty_) {
    switch (type_) {
    case kDTNumber:
    case kDTBoolean: rendered = formatNumber(number_); break;
    case kDTDate: rendered = formatDate(dateTime_); break;
    case kDTTime: rendered = formatTime(number_.toDouble()); break;
    case kDTTimeStamp: rendered = formatTimestamp(dateTime_); break;
    // A container reads as its file name, or as empty text when it has no readable FNAM stream.
    case kDTBinary: textView_ = Text(container_.fileName().value_or(u"")); return textView_;
    default: break;
    }
  }
  textView_ = Text::fromUtf8(rendered);
  return textView_;
}

Decimal Data::decimalValue() const {
  if (empty_) return Decimal();
  switch (type_) {
  case kDTText: return parseLenientNumber(text_.units()).value_or(Decimal());
  case kDTNumber:
  case kDTBoolean:
  case kDTTime: return number_;
  case kDTDate: return Decimal(dateTime_.dayNumber());
  case kDTTimeStamp:
    // The day number is widened to 64 bits before multiplying, so large day numbers do not
    // overflow: day 2 at 12:00 reads as 172800 + 43200 = 216000.
    return Decimal(int64_t{dateTime_.dayNumber()} * 86400) +
           Decimal::fromDouble(dateTime_.secondsSinceMidnight());
  default: return Decimal();
  }
}

const FixedPoint &Data::asNumber() const {
  numberView_ = FixedPoint(decimalValue(), kDefaultPrecision);
  return numberView_;
}

const DateTime &Data::asDate() const {
  DateTime view;
  if (!empty_) {
    switch (type_) {
    case kDTNumber:
    case kDTBoolean: view.setDayNumber(FixedPoint(number_, 0).asLong()); break;
    case kDTDate:
    case kDTTimeStamp: view = dateTime_; break;
    case kDTTime: view.setTime(number_.toDouble()); break;
    // Text goes through asTimestamp, so asDate on a text value also replaces the cached timestamp
    // view.
    case kDTText: view = asTimestamp(); break;
    default: break;
    }
  }
  dateView_ = view;
  return dateView_;
}

const DateTime &Data::asTimestamp() const {
  DateTime view;
  if (!empty_) {
    switch (type_) {
    case kDTNumber:
    case kDTBoolean: view.setSecondsSinceEpoch(number_.toDouble()); break;
    case kDTDate:
    case kDTTimeStamp: view = dateTime_; break;
    case kDTTime: view.setTime(number_.toDouble()); break;
    case kDTText:
      if (auto stamp = parseTimestamp(text_.units())) {
        view = *stamp;
      } else if (auto seconds = parseTime(text_.units())) {
        view.setTime(*seconds);
      }
      break;
    default: break;
    }
  }
  timestampView_ = view;
  return timestampView_;
}

// An empty value is false even when it is typed, and text that reads as no number, such as "abc",
// is false too.
bool Data::isTrue() const { return !empty_ && !decimalValue().isZero(); }

} // namespace fmhost
