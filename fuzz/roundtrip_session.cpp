// A job session built from fuzzed bytes (any GUIDs, texts, codes, 64-bit numbers and times in
// the supported range) is written and read back equal, but for stateChanged and extraValue,
// which do not travel and come back default. A text holding a NUL makes the writer throw the
// XML component's exception instead.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "model_equality.h"
#include "zelclientinteractionlib/SSessionSerialization.h"

using tebplatform::model::CDateTimeEx;
using tebplatform::model::structs::SJobSession;
using zelclientinteractionlib::SSessionSerialization;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const bool keepNul = zelci_fuzz::KeepNul(data);
  SJobSession session;
  session.id = zelci_fuzz::Guid(data);
  session.jobId = zelci_fuzz::Guid(data);
  session.pointId = zelci_fuzz::Guid(data);
  session.jobName = zelci_fuzz::Text(data, 128, keepNul);
  session.extraValue = zelci_fuzz::Guid(data);
  session.type = zelci_fuzz::Code(data);
  session.startTime = zelci_fuzz::Time(data);
  session.endTime = zelci_fuzz::Time(data);
  session.state = zelci_fuzz::Code(data);
  session.stateChanged = zelci_fuzz::Time(data);
  session.logText = zelci_fuzz::Text(data, 512, keepNul);
  session.logsDirPath = zelci_fuzz::Text(data, 128, keepNul);
  session.progress = zelci_fuzz::Number(data);
  if (data.ConsumeBool()) session.progressDetailsRaw = zelci_fuzz::Text(data, 256, keepNul);
  session.detailsRaw = zelci_fuzz::Text(data, 256, keepNul);
  session.retriedSessionId = zelci_fuzz::Guid(data);
  session.usn = zelci_fuzz::Number(data);
  session.policyTag = zelci_fuzz::Text(data, 64, keepNul);
  const bool hasNul =
      zelci_fuzz::HoldsNul(session.jobName) || zelci_fuzz::HoldsNul(session.logText) ||
      zelci_fuzz::HoldsNul(session.logsDirPath) ||
      zelci_fuzz::HoldsNul(session.progressDetailsRaw) ||
      zelci_fuzz::HoldsNul(session.detailsRaw) || zelci_fuzz::HoldsNul(session.policyTag);

  const SSessionSerialization record(session);
  ZELCI_FUZZ_CHECK(static_cast<const SJobSession&>(record) == session, "constructor copy");
  std::string text;
  try {
    text = record.ToXmlString();
  } catch (const xmlpp::CXmlException& e) {
    ZELCI_FUZZ_CHECK(hasNul, e.what());
    return 0;
  }
  ZELCI_FUZZ_CHECK(!hasNul, text);
  const SJobSession back = zelci_fuzz::MustSucceed(
      "reading a session written", [&text] { return SSessionSerialization::FromXmlString(text); });
  SJobSession expected = session;
  expected.stateChanged = CDateTimeEx();
  expected.extraValue = guid::guid_t();
  ZELCI_FUZZ_CHECK(back == expected, text);
  // Written into an element of the caller's that already holds one of the attributes and one
  // of its own: values are replaced in place and the caller's attribute stays.
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode node = doc.CreateRootNode("Caller");
  node.SetAttribute("usn", "stale");
  node.SetAttribute("caller", "kept");
  record.ToXml(node);
  const SJobSession fromNode = zelci_fuzz::MustSucceed(
      "reading the caller's element", [&node] { return SSessionSerialization::FromXml(node); });
  ZELCI_FUZZ_CHECK(fromNode == expected, doc.Serialize(false));
  ZELCI_FUZZ_CHECK(node.GetAttribute("caller") == "kept", doc.Serialize(false));

  // Written again, only the unread stateChanged can differ.
  SJobSession again = back;
  again.stateChanged = session.stateChanged;
  ZELCI_FUZZ_CHECK(SSessionSerialization(again).ToXmlString() == text, text);
  return 0;
}
