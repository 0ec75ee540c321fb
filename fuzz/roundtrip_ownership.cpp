// Ownership information built from fuzzed bytes, with any Type code and any Mode text, is
// written and read back equal; a text holding a NUL makes the guarded writer fail with its
// message and the XML component's exception as the cause.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_support.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"

using tebplatform::model::structs::EOwnershipMode;
using tebplatform::model::structs::EOwnershipType;
using zelclientinteractionlib::SZelOwnershipInfo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const bool keepNul = zelci_fuzz::KeepNul(data);
  SZelOwnershipInfo info;
  info.Id = zelci_fuzz::Guid(data);
  info.Name = zelci_fuzz::Text(data, 256, keepNul);
  info.Type = static_cast<EOwnershipType::type>(zelci_fuzz::Code(data));
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      info.Mode = EOwnershipMode::Exclusive;
      break;
    case 1:
      break;  // NotSet, the default
    default:
      info.Mode = zelci_fuzz::Text(data, 64, keepNul);
      break;
  }
  const bool hasNul = zelci_fuzz::HoldsNul(info.Name) || zelci_fuzz::HoldsNul(info.Mode);

  std::string text;
  try {
    text = info.ToXmlString();
  } catch (const std::exception& e) {
    ZELCI_FUZZ_CHECK(hasNul, exc::DescribeChain(e));
    zelci_fuzz::CheckGuardFailure(e, "SZelOwnershipInfo: Failed to serialize to XML string");
    return 0;
  }
  ZELCI_FUZZ_CHECK(!hasNul, text);
  SZelOwnershipInfo back = zelci_fuzz::MustSucceed(
      "reading a record written", [&text] { return SZelOwnershipInfo::FromXmlString(text); });
  ZELCI_FUZZ_CHECK(back.Id == info.Id, text);
  ZELCI_FUZZ_CHECK(back.Name == info.Name, text);
  ZELCI_FUZZ_CHECK(back.Type == info.Type, text);
  ZELCI_FUZZ_CHECK(back.Mode == info.Mode, text);
  ZELCI_FUZZ_CHECK(back.ToXmlString() == text, text);
  return 0;
}
