// zelci: writes representative documents of the library's record kinds, and reads documents
// through the records' own readers to show what they hold.
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "exc/exc.h"
#include "xmlpp/xmlpp.h"
#include "zelci.h"

namespace {

const int kExitFailed = 1;
const int kExitUsage = 2;

void PrintUsage(std::ostream& out) {
  out << "usage: zelci sample KIND [--root NAME]\n"
         "       zelci inspect [FILE|-] [--json] [--kind KIND] [--root NAME]\n"
         "       zelci kinds\n"
         "       zelci --help\n"
         "\n"
         "sample   writes a representative document of KIND to standard output\n"
         "inspect  reads a document (a file, or standard input for '-' or no FILE), finds its\n"
         "         kind by the root element (or --kind), reads it with the record's own reader\n"
         "         and prints its fields; --json prints them as one JSON object. When the\n"
         "         document does not read, prints the chain of causes and exits 1.\n"
         "--root   the root element of a version document (default: any root when reading,\n"
         "         \"Version\" when writing a sample)\n"
         "\n"
         "kinds:\n";
  for (const zelci::RecordKind& kind : zelci::Kinds()) {
    out << "  " << kind.name << std::string(kind.name[0] && std::strlen(kind.name) < 18
                                                 ? 18 - std::strlen(kind.name)
                                                 : 1,
                                             ' ')
        << kind.summary << '\n';
  }
  out << "\nexit status: 0 done, 1 the document does not read, 2 usage error\n";
}

int UsageError(const std::string& message) {
  std::cerr << "zelci: " << message << "\n";
  std::cerr << "try 'zelci --help'\n";
  return kExitUsage;
}

const zelci::RecordKind* FindKind(const std::string& name) {
  for (const zelci::RecordKind& kind : zelci::Kinds()) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

// The kind whose root element the document has; kinds without a fixed root (a version
// document) are taken when the root carries their marker attribute.
const zelci::RecordKind* KindOfDocument(const std::string& text, std::string& rootName) {
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(text);
  xmlpp::CXmlNode root = doc.GetRootNode();
  rootName = root.GetName();
  for (const zelci::RecordKind& kind : zelci::Kinds()) {
    if (kind.root[0] != '\0' && rootName == kind.root) return &kind;
  }
  if (root.HasAttribute("VersionStr")) {
    for (const zelci::RecordKind& kind : zelci::Kinds()) {
      if (kind.root[0] == '\0') return &kind;
    }
  }
  return nullptr;
}

bool ReadInput(const std::string& file, std::string& text) {
  if (file.empty() || file == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
  }
  std::ifstream in(file.c_str(), std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int Sample(const std::vector<std::string>& args) {
  std::string kindName;
  zelci::Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--root") {
      if (i + 1 >= args.size()) return UsageError("--root needs a NAME");
      options.root = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      return UsageError("unknown option '" + args[i] + "' for sample");
    } else if (kindName.empty()) {
      kindName = args[i];
    } else {
      return UsageError("sample takes one KIND");
    }
  }
  if (kindName.empty()) return UsageError("sample needs a KIND (see 'zelci kinds')");
  const zelci::RecordKind* kind = FindKind(kindName);
  if (!kind) return UsageError("unknown kind '" + kindName + "' (see 'zelci kinds')");
  try {
    std::cout << kind->sample(options) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "zelci: cannot write a sample " << kind->name << ":\n"
              << exc::DescribeChain(e) << "\n";
    return kExitFailed;
  }
  return 0;
}

int Inspect(const std::vector<std::string>& args) {
  std::string file;
  bool json = false;
  bool haveFile = false;
  std::string kindName;
  zelci::Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--kind" || args[i] == "--root") {
      if (i + 1 >= args.size()) return UsageError(args[i] + " needs a value");
      (args[i] == "--kind" ? kindName : options.root) = args[i + 1];
      ++i;
    } else if (args[i] != "-" && !args[i].empty() && args[i][0] == '-') {
      return UsageError("unknown option '" + args[i] + "' for inspect");
    } else if (!haveFile) {
      file = args[i];
      haveFile = true;
    } else {
      return UsageError("inspect takes one FILE");
    }
  }
  const zelci::RecordKind* kind = nullptr;
  if (!kindName.empty()) {
    kind = FindKind(kindName);
    if (!kind) return UsageError("unknown kind '" + kindName + "' (see 'zelci kinds')");
  }
  std::string text;
  if (!ReadInput(file, text)) {
    std::cerr << "zelci: cannot read '" << file << "': " << std::strerror(errno) << "\n";
    return kExitFailed;
  }
  const std::string source = haveFile && file != "-" ? file : "standard input";
  try {
    if (!kind) {
      std::string rootName;
      kind = KindOfDocument(text, rootName);
      if (!kind) {
        std::cerr << "zelci: " << source << ": no record kind has the root element '" << rootName
                  << "' (use --kind)\n";
        return kExitFailed;
      }
    }
    zelci::Report report = kind->read(text, options);
    if (json) {
      zelci::PrintJson(std::cout, report);
    } else {
      zelci::PrintText(std::cout, report);
    }
  } catch (const std::exception& e) {
    std::cerr << "zelci: " << source << " does not read"
              << (kind ? std::string(" as ") + kind->name : std::string()) << ":\n"
              << exc::DescribeChain(e) << "\n";
    return kExitFailed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    PrintUsage(std::cout);
    return 0;
  }
  if (command == "kinds") {
    for (const zelci::RecordKind& kind : zelci::Kinds()) std::cout << kind.name << "\n";
    return 0;
  }
  if (command == "sample") return Sample(args);
  if (command == "inspect") return Inspect(args);
  return UsageError("unknown command '" + command + "'");
}
