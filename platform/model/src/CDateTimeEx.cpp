/*
 * Wraps a UTC time by copying it whole, with no rounding or zone conversion.
 */
#include "tebplatform/model/CDateTimeEx.h"

namespace tebplatform {
namespace model {

CDateTimeEx CDateTimeEx::fromUtcTime(const datetime::CDateTime& utc) {
  CDateTimeEx value;
  value.utc_ = utc;
  return value;
}

}  // namespace model
}  // namespace tebplatform
