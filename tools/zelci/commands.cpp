// The commands: sample, inspect, check and format.
#include <algorithm>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "exc/exc.h"
#include "findings.h"
#include "scan.h"
#include "tool.h"
#include "xmlpp/xmlpp.h"
#include "zelci.h"

namespace zelci {

namespace {

// A document read from an input.
struct Document {
  std::string name;  // as messages show it
  std::string text;
  const RecordKind* kind;
};

// The kind whose root element the document has. Kinds without a fixed root (a version
// document) are taken when the root carries their marker attribute, or has the name --root
// asks for.
const RecordKind* KindOfDocument(const std::string& text, const Options& options,
                                 std::string& rootName) {
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(text);
  xmlpp::CXmlNode root = doc.GetRootNode();
  rootName = root.GetName();
  for (const RecordKind& kind : Kinds()) {
    if (kind.root[0] != '\0' && rootName == kind.root) return &kind;
  }
  if (root.HasAttribute("VersionStr") || (!options.root.empty() && rootName == options.root)) {
    for (const RecordKind& kind : Kinds()) {
      if (kind.root[0] == '\0') return &kind;
    }
  }
  return nullptr;
}

// Reads the input whole; an empty input is no document. Returns false, with failure set,
// when there is nothing to read (kExitTrouble: the input cannot be read; kExitFailed: it
// holds no document).
bool ReadDocument(const std::string& argument, std::size_t maxSize, Document& doc,
                  Failure& failure) {
  doc.name = DisplayName(argument);
  doc.kind = nullptr;
  std::string error;
  if (!ReadInput(argument, maxSize, doc.text, error)) {
    failure = Failed(kExitTrouble, error);
    return false;
  }
  if (doc.text.empty()) {
    failure = Failed(kExitFailed, "empty: no document to read");
    return false;
  }
  return true;
}

// ReadDocument, then the document's kind: --kind, or the one its root element names.
bool LoadRecordDocument(const std::string& argument, const DocumentOptions& options, Document& doc,
                        Failure& failure) {
  if (!ReadDocument(argument, options.maxSize, doc, failure)) return false;
  doc.kind = options.kind;
  if (doc.kind) return true;
  std::string rootName;
  try {
    doc.kind = KindOfDocument(doc.text, options.record, rootName);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    failure = Failed(kExitFailed, std::string(), "does not read", e);
    return false;
  }
  if (!doc.kind) {
    failure = Failed(kExitFailed, "no record kind has the root element " +
                                      exc::QuoteForMessage(rootName) + " (use --kind)");
  }
  return doc.kind != nullptr;
}

// How the commands that read record documents show their results.
struct Output {
  bool json;     // one JSON line per input, failing ones included
  bool several;  // more than one input: JSON lines name their file
};

// Shows why an input failed: on standard error, and in JSON mode as its line.
void ShowFailure(const Output& output, const std::string& argument, const Failure& failure) {
  PrintFailure(std::cerr, DisplayName(argument), failure);
  if (output.json) PrintJsonFailure(std::cout, failure, output.several ? &argument : nullptr);
}

// Loads each input's record document and passes it to each, which returns false for a
// document that fails its command; what each throws is reported as the document not reading
// as its kind, and running out of memory as trouble with that input (the next ones are still
// read). The exit status: the highest of the inputs' (2 when one could not be read, 1 when
// one did not load or failed). Stops when standard output fails (the caller reports that).
template <typename Each>
int ForEachDocument(const std::vector<std::string>& inputs, const DocumentOptions& options,
                    const Output& output, Each each) {
  int status = 0;
  for (const std::string& argument : inputs) {
    // What went before comes out before any message about this input.
    std::cout.flush();
    if (!std::cout) break;
    Failure failure = Failed(0, std::string());
    try {
      Document doc;
      if (LoadRecordDocument(argument, options, doc, failure)) {
        try {
          if (!each(argument, doc)) failure.status = kExitFailed;
        } catch (const std::bad_alloc&) {
          throw;
        } catch (const std::exception& e) {
          failure = Failed(kExitFailed, doc.kind->name,
                           std::string("does not read as ") + doc.kind->name, e);
        }
      }
    } catch (const std::bad_alloc&) {
      failure = Failed(kExitTrouble, "ran out of memory");
    }
    if (!failure.what.empty()) ShowFailure(output, argument, failure);
    status = std::max(status, failure.status);
  }
  return status;
}

}  // namespace

int Sample(const RecordKind& kind, const Options& options) {
  std::string text;
  try {
    text = kind.sample(options);
  } catch (const std::exception& e) {
    PrintFailure(
        std::cerr, "zelci",
        Failed(kExitFailed, kind.name, std::string("cannot write a sample ") + kind.name, e));
    return kExitFailed;
  }
  std::cout << text << '\n';
  return 0;
}

int Inspect(const std::vector<std::string>& inputs, const DocumentOptions& options, bool json) {
  const bool several = inputs.size() > 1;
  bool first = true;
  const Output output{json, several};
  return ForEachDocument(inputs, options, output, [&](const std::string& argument, Document& doc) {
    const Report report = doc.kind->read(doc.text, options.record);
    std::string().swap(doc.text);  // the report holds what is shown: the text can go
    if (json) {
      PrintJson(std::cout, report, several ? &argument : nullptr);
    } else {
      if (several) std::cout << (first ? "" : "\n") << "==> " << doc.name << " <==\n";
      PrintText(std::cout, report);
    }
    first = false;
    return true;
  });
}

int Check(const std::vector<std::string>& inputs, const DocumentOptions& options, bool canonical) {
  const Output output{false, inputs.size() > 1};
  return ForEachDocument(inputs, options, output, [&](const std::string&, Document& doc) {
    const std::string written = doc.kind->rewrite(doc.text, options.record);
    // A file usually ends with a line end that the writer, which writes none, does not
    // produce: that one final "\n" is not counted.
    if (!doc.text.empty() && doc.text[doc.text.size() - 1] == '\n') doc.text.pop_back();
    const std::string& text = doc.text;
    const std::vector<Finding> findings = RoundTripFindings(text, written, *doc.kind);
    const bool same = text == written;
    const std::string notes =
        std::to_string(findings.size()) + (findings.size() == 1 ? " note" : " notes");
    std::cout << doc.name << ": reads as " << doc.kind->name;
    if (same) {
      std::cout << " (identical to the writer's text" << (findings.empty() ? "" : "; " + notes)
                << ")\n";
    } else if (canonical) {
      std::cout << ", but is not the writer's text\n";
    } else {
      std::cout << " (" << notes << " on what a round trip would not keep)\n";
    }
    for (const Finding& finding : findings) {
      const Position at = PositionOf(text, finding.offset);
      std::cout << doc.name << ':' << at.line << ':' << at.column << ": note: " << finding.text
                << '\n';
    }
    if (same || !canonical) return true;
    const Difference d = FirstDifference(text, written);
    std::cout << doc.name << ':' << d.line << ':' << d.column
              << ": differs from the writer's text at byte offset " << d.offset << '\n'
              << "  document: " << Excerpt(text, d.offset) << '\n'
              << "  writer:   " << Excerpt(written, d.offset) << '\n';
    return false;
  });
}

int Format(const std::string& input, bool indent, std::size_t maxSize) {
  Document doc;
  Failure failure = Failed(0, std::string());
  if (!ReadDocument(input, maxSize, doc, failure)) {
    PrintFailure(std::cerr, doc.name, failure);
    return failure.status;
  }
  // The component reads the document and writes it compact; the indented form is made from
  // that as it is written.
  std::string text;
  try {
    text = xmlpp::CXmlDocument::Unserialize(doc.text).Serialize(false);
    std::string().swap(doc.text);
    if (indent && !WriteIndented(text, std::cout)) {
      throw std::runtime_error("the compact form does not parse again");
    }
  } catch (const std::bad_alloc&) {
    PrintFailure(std::cerr, doc.name, Failed(kExitTrouble, "ran out of memory"));
    return kExitTrouble;
  } catch (const std::exception& e) {
    PrintFailure(std::cerr, doc.name, Failed(kExitFailed, std::string(), "does not read", e));
    return kExitFailed;
  }
  if (!indent) std::cout << text << '\n';
  return 0;
}

}  // namespace zelci
