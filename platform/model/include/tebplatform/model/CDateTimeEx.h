// The model's date-time value.
#ifndef TEBMODELLIB_CDATETIMEEX_H_
#define TEBMODELLIB_CDATETIMEEX_H_

#include "datetime/datetime.h"
#include "tebplatform/model/export.h"

namespace tebplatform {
namespace model {

// A date-time held in the model's records. It keeps the UTC time with the full precision of
// datetime::CDateTime, so getUtcTime of fromUtcTime(t) is exactly t. The default value is
// the epoch, 1970-01-01T00:00:00Z. A plain value.
class TEBMODELLIB_API CDateTimeEx {
 public:
  CDateTimeEx() = default;

  static CDateTimeEx fromUtcTime(const datetime::CDateTime& utc);
  datetime::CDateTime getUtcTime() const { return utc_; }

  friend bool operator==(const CDateTimeEx& a, const CDateTimeEx& b) { return a.utc_ == b.utc_; }
  friend bool operator!=(const CDateTimeEx& a, const CDateTimeEx& b) { return a.utc_ != b.utc_; }

 private:
  datetime::CDateTime utc_;
};

}  // namespace model
}  // namespace tebplatform

#endif  // TEBMODELLIB_CDATETIMEEX_H_
