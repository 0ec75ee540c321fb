// SJobConfiguration::FromXmlString on any text. A failure must be the outer guard's
// exception, carrying FromXml's where the content failed; a record read must write and read
// back unchanged.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_support.h"
#include "model_equality.h"
#include "zelclientinteractionlib/SJobConfiguration.h"

using zelclientinteractionlib::SJobConfiguration;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string xml = zelci_fuzz::Input(data, size);
  try {
    const SJobConfiguration config = SJobConfiguration::FromXmlString(xml);
    ZELCI_FUZZ_CHECK(config.job.extraStr.empty(), config.job.extraStr);
    const std::string text = zelci_fuzz::MustSucceed("writing a record read",
                                                     [&config] { return config.ToXmlString(); });
    const SJobConfiguration back = zelci_fuzz::MustSucceed(
        "reading a record written", [&text] { return SJobConfiguration::FromXmlString(text); });
    ZELCI_FUZZ_CHECK(back.job == config.job, text);
    ZELCI_FUZZ_CHECK(back.filters == config.filters, text);
    ZELCI_FUZZ_CHECK(back.ToXmlString() == text, text);

    // "isEncrypted" has no effect on reading: set either way, the same record is read.
    for (bool flag : {false, true}) {
      xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(xml);
      xmlpp::CXmlNode root = doc.GetRootNode("JobConfiguration");
      root.SetBoolAttribute("isEncrypted", flag);
      const SJobConfiguration flipped = zelci_fuzz::MustSucceed(
          "reading with isEncrypted changed", [&root] { return SJobConfiguration::FromXml(root); });
      ZELCI_FUZZ_CHECK(flipped.job == config.job && flipped.filters == config.filters, xml);
    }
  } catch (const std::exception& e) {
    zelci_fuzz::CheckGuardFailure(e, "Failed to parse SBackupJob from xml string");
    // When the content failed, the cause is FromXml's guard, itself with a cause.
    const std::nested_exception& nested = dynamic_cast<const std::nested_exception&>(e);
    try {
      nested.rethrow_nested();
    } catch (const exc::CTraceExc& inner) {
      zelci_fuzz::CheckGuardFailure(inner, "Failed to parse SJobConfiguration::FromXml");
    } catch (const std::exception& cause) {
      // Parsing or the root failed: the XML component's own exception.
      ZELCI_FUZZ_CHECK(dynamic_cast<const xmlpp::CXmlException*>(&cause) != nullptr,
                       exc::DescribeChain(e));
    }
  }
  return 0;
}
