// The registry of record kinds, and the table and JSON forms of a report.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tool.h"
#include "zelci.h"

namespace zelci {

namespace {

// A local static is built on the first call. Registrations in different source files run in no
// fixed order before main, and a namespace-scope vector might not exist yet when the first one
// needs it.
std::vector<RecordKind>& Registry() {
  static std::vector<RecordKind> kinds;
  return kinds;
}

// RFC 4648 base64 with padding, the form Python's base64 module and jq's @base64d decode.
std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups of three: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes form one 24-bit number, cut into four 6-bit digits: "Man" is 0x4d616e, digits
    // 19, 22, 5 and 46, so "TWFu". The casts to unsigned char keep high bytes from spreading their
    // sign bit.
    const std::uint32_t n =
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]) << 8) |
        static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += kDigits[(n >> 6) & 63];
    out += kDigits[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One byte left over gives two digits and "==", two bytes give three digits and "=": "M"
    // becomes "TQ==".
    std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16);
    if (rest == 2) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += rest == 2 ? kDigits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The JSON form of a text: a JSON string when nlohmann-json's serializer takes it, which it
// does exactly when the text is valid UTF-8 (no overlong forms, surrogates or code points
// beyond U+10FFFF), and otherwise {"base64": "..."}.
nlohmann::ordered_json JsonText(const std::string& text) {
  try {
    nlohmann::json(text).dump();
    return text;
  } catch (const nlohmann::json::type_error&) {
    nlohmann::ordered_json bytes = nlohmann::ordered_json::object();
    bytes["base64"] = Base64(text);
    return bytes;
  }
}

// The same, appended to out with one copy of the text at a time.
void WriteJsonText(std::string& out, const std::string& text) {
  try {
    out += nlohmann::json(text).dump();
  } catch (const nlohmann::json::type_error&) {
    out += "{\"base64\":\"" + Base64(text) + "\"}";
  }
}

void WriteJsonValue(std::string& out, const Value& value) {
  switch (value.kind) {
    case Value::Number:
      out += std::to_string(value.number);
      return;
    case Value::Flag:
      out += value.number != 0 ? "true" : "false";
      return;
    case Value::Text:
      break;
  }
  WriteJsonText(out, value.text);
}

}  // namespace

// Sorts again after each insertion, so Kinds is in order whatever the order of registration. The
// names are compared as std::string because comparing the pointers would order addresses. Growing
// the vector moves its elements, so pointers from FindKind hold only once registration is over.
Registration::Registration(const RecordKind& kind) {
  std::vector<RecordKind>& kinds = Registry();
  kinds.push_back(kind);
  std::sort(kinds.begin(), kinds.end(), [](const RecordKind& a, const RecordKind& b) {
    return std::string(a.name) < std::string(b.name);
  });
}

const std::vector<RecordKind>& Kinds() { return Registry(); }

const RecordKind* FindKind(const std::string& name) {
  for (const RecordKind& kind : Kinds()) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

void PrintText(std::ostream& out, const Report& report) {
  std::size_t width = 0;
  for (const auto& field : report.fields) width = std::max(width, field.first.size());
  out << report.kind << '\n';
  for (const auto& field : report.fields) {
    out << "  " << field.first << std::string(width - field.first.size() + 2, ' ')
        << Shown(field.second.text) << '\n';
  }
  for (const Table& table : report.tables) {
    out << '\n' << table.name << " (" << table.rows.size() << ")\n";
    if (table.rows.empty()) continue;
    std::vector<std::size_t> widths(table.columns.size());
    std::vector<std::vector<std::string>> cells;
    cells.reserve(table.rows.size());
    for (std::size_t c = 0; c < table.columns.size(); ++c) widths[c] = table.columns[c].size();
    for (const auto& row : table.rows) {
      std::vector<std::string> line;
      for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
        line.push_back(Shown(row[c].text));
        widths[c] = std::max(widths[c], line.back().size());
      }
      cells.push_back(line);
    }
    auto printRow = [&](const std::vector<std::string>& line) {
      std::string text = "  ";
      for (std::size_t c = 0; c < line.size(); ++c) {
        text += line[c];
        if (c + 1 < line.size()) text += std::string(widths[c] - line[c].size() + 2, ' ');
      }
      // An empty last cell leaves no trailing blanks.
      text.erase(text.find_last_not_of(' ') + 1);
      out << text << '\n';
    };
    printRow(table.columns);
    for (const auto& line : cells) printRow(line);
  }
}

void PrintJsonFailure(std::ostream& out, const Failure& failure, const std::string* file) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  if (file) object["file"] = JsonText(*file);
  if (!failure.kind.empty()) object["kind"] = JsonText(failure.kind);
  object["error"] = JsonText(failure.what);
  if (failure.line > 0) {
    object["line"] = failure.line;
    object["column"] = failure.column;
  }
  nlohmann::ordered_json& causes = object["causes"] = nlohmann::ordered_json::array();
  for (const std::string& cause : failure.causes) causes.push_back(JsonText(cause));
  out << object.dump() << '\n';
}

// The line is built value by value, rather than as one JSON object that is then dumped: the
// text is the same, and no third copy of every value is held. It is written only when whole,
// so an input that runs out of memory half-way leaves no half line in the stream.
void PrintJson(std::ostream& stream, const Report& report, const std::string* file) {
  std::string out;
  out += '{';
  if (file) {
    out += "\"file\":";
    WriteJsonText(out, *file);
    out += ',';
  }
  out += "\"kind\":";
  WriteJsonText(out, report.kind);
  out += ",\"fields\":{";
  const char* separator = "";
  for (const auto& field : report.fields) {
    out += separator;
    separator = ",";
    WriteJsonText(out, field.first);
    out += ':';
    WriteJsonValue(out, field.second);
  }
  out += '}';
  for (const Table& table : report.tables) {
    out += ',';
    WriteJsonText(out, table.name);
    out += ":[";
    const char* rowSeparator = "";
    for (const auto& row : table.rows) {
      out += rowSeparator;
      out += '{';
      rowSeparator = ",";
      const char* cellSeparator = "";
      for (std::size_t c = 0; c < row.size() && c < table.columns.size(); ++c) {
        out += cellSeparator;
        cellSeparator = ",";
        WriteJsonText(out, table.columns[c]);
        out += ':';
        WriteJsonValue(out, row[c]);
      }
      out += '}';
    }
    out += ']';
  }
  out += "}\n";
  stream << out;
}

}  // namespace zelci
