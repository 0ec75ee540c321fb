// What the fuzz targets share: the failure report, the checks of a reader's exception, and
// the values that round-trip targets build from fuzzed bytes.
//
// A target reports a broken property with ZELCI_FUZZ_CHECK, which prints what failed and
// aborts, so libFuzzer (or the replaying main) stops on it with the input saved. Exceptions
// derived from std::exception are the readers' documented way to fail and are caught by the
// targets; anything else leaves LLVMFuzzerTestOneInput and ends the run as a finding.
#ifndef ZELCLIENTINTERACTIONLIB_FUZZ_FUZZ_SUPPORT_H_
#define ZELCLIENTINTERACTIONLIB_FUZZ_FUZZ_SUPPORT_H_

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "datetime/datetime.h"
#include "exc/exc.h"
#include "guid/guid.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "xmlpp/xmlpp.h"

namespace zelci_fuzz {

// Prints the broken property with the text involved (quoted, control bytes shown) and aborts.
[[noreturn]] inline void Fail(const char* file, int line, const char* what,
                              const std::string& detail) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
  if (!detail.empty()) {
    std::fprintf(stderr, "  %s\n", exc::QuoteForMessage(detail).c_str());
  }
  std::abort();
}

#define ZELCI_FUZZ_CHECK(cond, detail)                                    \
  do {                                                                    \
    if (!(cond)) ::zelci_fuzz::Fail(__FILE__, __LINE__, #cond, (detail)); \
  } while (0)

// The text of a fuzz input.
inline std::string Input(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// What what() can show of a message: a C string ends at the first NUL, so a message quoting
// an input that holds one is cut there.
inline std::string AsCString(const std::string& message) { return message.c_str(); }

// Runs f, which must not fail: a std::exception from it is a finding, reported with its chain.
template <typename F>
auto MustSucceed(const char* what, F f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::exception& e) {
    Fail(__FILE__, __LINE__, what, exc::DescribeChain(e));
  }
}

// The innermost cause of a chain built by exc::RegenTraceExc (e itself when it has none).
// Aborts when a cause is not a std::exception: the guards only ever nest those.
inline const std::exception& Innermost(const std::exception& e) {
  const std::nested_exception* nested = dynamic_cast<const std::nested_exception*>(&e);
  if (nested == nullptr || !nested->nested_ptr()) return e;
  try {
    nested->rethrow_nested();
  } catch (const std::exception& cause) {
    // The cause object lives in the exception_ptr held by e, so the reference stays valid.
    return Innermost(cause);
  } catch (...) {
    Fail(__FILE__, __LINE__, "a nested cause is not a std::exception", e.what());
  }
  Fail(__FILE__, __LINE__, "rethrow_nested returned", e.what());
}

// A guarded reader's failure: exc::CTraceExc with exactly the expected message, holding a
// cause, and a chain whose innermost exception is one the readers' parts document: the XML
// component's, the conversions' std::invalid_argument or std::out_of_range, or bad_alloc.
inline void CheckGuardFailure(const std::exception& e, const std::string& expectedMessage) {
  ZELCI_FUZZ_CHECK(dynamic_cast<const exc::CTraceExc*>(&e) != nullptr, e.what());
  ZELCI_FUZZ_CHECK(AsCString(expectedMessage) == e.what(), e.what());
  const std::nested_exception* nested = dynamic_cast<const std::nested_exception*>(&e);
  ZELCI_FUZZ_CHECK(nested != nullptr && nested->nested_ptr() != nullptr, e.what());
  const std::exception& cause = Innermost(e);
  ZELCI_FUZZ_CHECK(dynamic_cast<const xmlpp::CXmlException*>(&cause) != nullptr ||
                       dynamic_cast<const std::invalid_argument*>(&cause) != nullptr ||
                       dynamic_cast<const std::out_of_range*>(&cause) != nullptr ||
                       dynamic_cast<const std::bad_alloc*>(&cause) != nullptr,
                   exc::DescribeChain(e));
  // Every message of the chain says something.
  ZELCI_FUZZ_CHECK(*cause.what() != '\0', exc::DescribeChain(e));
  // The cause quotes the input with its control characters escaped: it holds none of them
  // (only the guard message keeps the input as it is).
  for (const char* p = cause.what(); *p != '\0'; ++p) {
    const unsigned char byte = static_cast<unsigned char>(*p);
    ZELCI_FUZZ_CHECK(byte >= 0x20 && byte != 0x7f, exc::QuoteForMessage(cause.what()));
  }
}

// ---- Values from fuzzed bytes ------------------------------------------------------------

// A text of up to maxLength bytes, any byte but NUL (unless keepNul).
inline std::string Text(FuzzedDataProvider& data, std::size_t maxLength = 64,
                        bool keepNul = false) {
  std::string text = data.ConsumeRandomLengthString(maxLength);
  if (keepNul) return text;
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\0') out += c;
  }
  return out;
}

// Whether the texts of this input may hold NUL bytes: seldom, since a record with one cannot
// be written and the writer must say so rather than cut the text.
inline bool KeepNul(FuzzedDataProvider& data) {
  return data.ConsumeIntegralInRange<int>(0, 15) == 0;
}

inline bool HoldsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// Any 128-bit GUID, the nil one included.
inline guid::guid_t Guid(FuzzedDataProvider& data) {
  std::uint8_t bytes[16] = {};
  if (data.ConsumeBool()) {
    for (std::uint8_t& b : bytes) b = data.ConsumeIntegral<std::uint8_t>();
  }
  return guid::guid_t(bytes);
}

// The supported range of datetime::CDateTime, in microseconds since the epoch.
inline std::int64_t MinMicros() {
  static const std::int64_t value =
      datetime::CDateTime::FromParts(1, 1, 1, 0, 0, 0, 0).ToUnixMicroseconds();
  return value;
}
inline std::int64_t MaxMicros() {
  static const std::int64_t value =
      datetime::CDateTime::FromParts(9999, 12, 31, 23, 59, 59, 999999).ToUnixMicroseconds();
  return value;
}

// Any date-time within the supported range, the bounds and the epoch more often than chance.
inline tebplatform::model::CDateTimeEx Time(FuzzedDataProvider& data) {
  std::int64_t micros = 0;
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      micros = data.ConsumeIntegralInRange<std::int64_t>(MinMicros(), MaxMicros());
      break;
    case 1:
      micros = MinMicros() + data.ConsumeIntegralInRange<std::int64_t>(0, 1000000);
      break;
    case 2:
      micros = MaxMicros() - data.ConsumeIntegralInRange<std::int64_t>(0, 1000000);
      break;
    default:
      micros = data.ConsumeIntegralInRange<std::int64_t>(-2000000, 2000000);
      break;
  }
  return tebplatform::model::CDateTimeEx::fromUtcTime(
      datetime::CDateTime::FromUnixMicroseconds(micros));
}

// A 32-bit code: small values, the extremes, or anything.
inline std::uint32_t Code(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
      return data.ConsumeIntegralInRange<std::uint32_t>(0, 5);
    case 1:
      return data.ConsumeBool() ? 0xFFFFFFFFu : 0x80000000u;
    default:
      return data.ConsumeIntegral<std::uint32_t>();
  }
}

// A 64-bit number, the extremes included.
inline std::uint64_t Number(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
      return data.ConsumeIntegralInRange<std::uint64_t>(0, 1000);
    case 1:
      return data.ConsumeBool() ? ~std::uint64_t(0) : std::uint64_t(1) << 63;
    default:
      return data.ConsumeIntegral<std::uint64_t>();
  }
}

}  // namespace zelci_fuzz

#endif  // ZELCLIENTINTERACTIONLIB_FUZZ_FUZZ_SUPPORT_H_
