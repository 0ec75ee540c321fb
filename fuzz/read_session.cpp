// SSessionSerialization::FromXmlString on any text. A failure must be the outer guard's
// exception, carrying FromXml's where the content failed; a session read must write and read
// back unchanged.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_support.h"
#include "model_equality.h"
#include "zelclientinteractionlib/SSessionSerialization.h"

using tebplatform::model::CDateTimeEx;
using tebplatform::model::structs::SJobSession;
using zelclientinteractionlib::SSessionSerialization;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string xml = zelci_fuzz::Input(data, size);
  try {
    const SJobSession session = SSessionSerialization::FromXmlString(xml);
    // Neither travels: both keep their defaults whatever the document says.
    ZELCI_FUZZ_CHECK(session.stateChanged == CDateTimeEx(), xml);
    ZELCI_FUZZ_CHECK(session.extraValue.IsNil(), xml);
    const std::string text = zelci_fuzz::MustSucceed("writing a session read", [&session] {
      return SSessionSerialization(session).ToXmlString();
    });
    const SJobSession back = zelci_fuzz::MustSucceed("reading a session written", [&text] {
      return SSessionSerialization::FromXmlString(text);
    });
    ZELCI_FUZZ_CHECK(back == session, text);
    ZELCI_FUZZ_CHECK(SSessionSerialization(back).ToXmlString() == text, text);

    // "stateChanged" is never read: any value, or none of the form, reads the same session.
    xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(xml);
    xmlpp::CXmlNode root = doc.GetRootNode("SessionInfo");
    root.SetAttribute("stateChanged", "not a time");
    const SJobSession changed =
        zelci_fuzz::MustSucceed("reading with stateChanged changed",
                                [&root] { return SSessionSerialization::FromXml(root); });
    ZELCI_FUZZ_CHECK(changed == session, xml);
  } catch (const std::exception& e) {
    zelci_fuzz::CheckGuardFailure(e, "Failed to parse SJobSession from xml string");
    const std::nested_exception& nested = dynamic_cast<const std::nested_exception&>(e);
    try {
      nested.rethrow_nested();
    } catch (const exc::CTraceExc& inner) {
      zelci_fuzz::CheckGuardFailure(inner, "Failed to parse SSessionSerialization::FromXml");
    } catch (const std::exception& cause) {
      ZELCI_FUZZ_CHECK(dynamic_cast<const xmlpp::CXmlException*>(&cause) != nullptr,
                       exc::DescribeChain(e));
    }
  }
  return 0;
}
