// The record kinds that zelci knows, and the report it prints for a document.
#ifndef ZELCLIENTINTERACTIONLIB_TOOLS_ZELCI_H_
#define ZELCLIENTINTERACTIONLIB_TOOLS_ZELCI_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "datetime/datetime.h"
#include "guid/guid.h"

namespace zelci {

// One value of a report; the kind decides how JSON shows it.
struct Value {
  enum Kind { Text, Number, Flag };
  Kind kind;
  std::string text;

  static Value Str(const std::string& s) { return Value{Text, s}; }
  static Value Num(std::uint64_t n) { return Value{Number, std::to_string(n)}; }
  static Value Bool(bool b) { return Value{Flag, b ? "true" : "false"}; }
  static Value Guid(const guid::guid_t& g) { return Value{Text, g.ToStr()}; }
  static Value Time(const datetime::CDateTime& t) { return Value{Text, t.ToIso8601()}; }
};

// Rows of equal columns, such as a job's filters.
struct Table {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
};

// What inspect prints: the record's fields in order, then its tables.
struct Report {
  std::string kind;
  std::vector<std::pair<std::string, Value>> fields;
  std::vector<Table> tables;

  void Add(const std::string& name, const Value& value) { fields.emplace_back(name, value); }
};

// Options that a kind may look at.
struct Options {
  std::string root;  // --root NAME: the root element of a version document
};

// A record kind: its name on the command line, the root element that identifies its
// documents (empty: any root, tried last), a sample writer and a reader. read must go
// through the record's own FromXmlString and throw on failure.
struct RecordKind {
  const char* name;
  const char* root;
  const char* summary;
  std::string (*sample)(const Options& options);
  Report (*read)(const std::string& text, const Options& options);
};

// Kinds register themselves from their own source file:
//   static const zelci::Registration reg({"event-config", "EventConfig", ...});
struct Registration {
  explicit Registration(const RecordKind& kind);
};
const std::vector<RecordKind>& Kinds();

// Printing.
void PrintText(std::ostream& out, const Report& report);
void PrintJson(std::ostream& out, const Report& report);
std::string JsonString(const std::string& text);

}  // namespace zelci

#endif  // ZELCLIENTINTERACTIONLIB_TOOLS_ZELCI_H_
