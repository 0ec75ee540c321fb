// Runs the zelci tool as its users do: every sample reads back, passes check and keeps its
// bytes through format; every example document gives the exit status its name promises; check
// names each kind of thing a round trip would not keep; usage, read and write errors are
// messages on standard error in the tool's words, FILE:LINE:COLUMN where there is a position,
// with exit status 2 for trouble and 1 for a document that does not read; nothing of the input
// reaches the terminal unescaped; --json stays JSON for any bytes, one line per input; long
// messages are cut; inputs are bounded in size, and running out of memory is one input's
// trouble; the manual page and the completion work.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "zelclientinteractionlib/export.h"

#ifdef ZELCI_TOOL

namespace {

// The tool's path, and what runs it: empty, or in a cross build the emulator and its
// arguments, followed by a blank.
const std::string kTool = ZELCI_TOOL;
const std::string kRunner = ZELCI_TOOL_RUNNER;
// Root of the sample documents. The tests rely on the names below it: a file whose base name
// starts with "bad-" has to fail, and the others have to read.
const std::string kExamples = std::string(ZELCI_SOURCE_DIR) + "/examples";
// U+2026 in UTF-8, three bytes. The tool prints it where it cuts a text, so expected strings built
// here need the same bytes.
const std::string kEllipsis = "\xe2\x80\xa6";

// text in single quotes for the shell.
std::string Quoted(const std::string& text) {
  // Inside single quotes the shell takes each byte as it stands except the quote itself. A quote
  // therefore ends the quoted part, is added as \' and opens a new one: it's becomes 'it'\''s'.
  // File names with line ends, escape characters or bytes that are not UTF-8 pass through
  // unchanged, which the tests on hostile names depend on.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, the
// same as an empty file, so a caller that cares has to check by other means.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failure is recorded
// and ends this helper, but not the test that called it.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

// Splits at '\n' and drops it. A final line end adds no empty entry, so "a\n" and "a" both give
// one line and "" gives none; blank lines in between are kept and counted. Tests that compare a
// line with whole output have to add the "\n" back.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Asks the shell whether it can find the program, so that checks needing python3, jq or bash can
// be left out on machines without them. The name goes into the command unquoted and has to be a
// plain word.
bool Available(const std::string& program) {
  return test_support::RunCommand("command -v " + program + " >/dev/null").status == 0;
}

// What one shell command left behind. The two streams are kept apart because the tests check which
// of them a message went to.
struct Result {
  int status;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Lets a failed expectation print the whole run with "<< r", which shows the tool's message next
// to the value that did not match.
std::ostream& operator<<(std::ostream& os, const Result& r) {
  return os << "exit " << r.status << "\n--- stdout\n" << r.out << "--- stderr\n" << r.err;
}

// Each test gets a directory of its own for the files it writes.
class ZelciTool : public ::testing::Test {
 protected:
  // If mkdtemp fails, the fatal failure keeps the test body from running, but TearDown still runs.
  // dir_ is then empty and its command becomes rm -rf '', which removes nothing.
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "zelci_test.XXXXXX";
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer and the X
    // have to be the last characters of the pattern.
    ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
    dir_ = pattern;
  }
  // The path is quoted as a whole, and the odd names some tests create below it never appear in
  // the command. A file with mode 0 goes too, since removing it needs rights on the directory and
  // not on the file.
  void TearDown() override { test_support::RunCommand("rm -rf " + Quoted(dir_)); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Returns the full path so that a call can be used directly where a file argument is built. The
  // name may hold blanks, line ends or raw bytes, hence callers pass the result through Quoted.
  // Writing the same name again replaces the earlier content, which the loops over cases use.
  std::string Write(const std::string& name, const std::string& text) const {
    WriteFile(Path(name), text);
    return Path(name);
  }

  // Runs a shell command in which $Z is the tool, standard output and error kept apart.
  Result Shell(const std::string& command) const {
    // One file serves every call in a test and is truncated by each redirection, so it holds the
    // messages of the latest command and nothing older.
    const std::string err = Path("stderr");
    // The braces around the command make the redirection cover all of it: in "printf ... | $Z
    // inspect" the messages of both sides land in the file. $Z is used without quotes so that the
    // shell splits the runner and its arguments from the tool, which means that the tool's path
    // must hold no blanks. The status is that of the last command, and in a pipeline that of its
    // last part.
    const test_support::CommandResult r = test_support::RunCommand(
        "Z=" + Quoted(kRunner + kTool) + "; { { " + command + "; } 2>" + Quoted(err) + "; }");
    // Read after the command has ended, when the file is complete.
    return Result{r.status, r.out, ReadFile(err)};
  }
  // The arguments are shell text, not a list of words. Callers can add redirections, "$(printf
  // ...)" or a pipe, and in return have to quote paths themselves.
  Result Run(const std::string& arguments) const { return Shell("$Z " + arguments); }

  std::string dir_;
};

// Stands outside the fixture and so builds its command without $Z: the runner is left bare for the
// shell to split, and the tool's path is quoted. It keeps only the output; a run that fails shows
// up as a list that does not match.
std::vector<std::string> Kinds() {
  return Lines(test_support::RunCommand(kRunner + Quoted(kTool) + " kinds").out);
}

TEST_F(ZelciTool, EverySampleReadsBackChecksIdenticalAndKeepsItsBytesThroughFormat) {
  const std::vector<std::string> kinds = Kinds();
  // Fixes both the names and their order. A new kind has to be added here and in the list the
  // completion test expects for "zelci sample ''". The assertion is fatal because the loop below
  // would otherwise run on a wrong or empty list.
  ASSERT_EQ((std::vector<std::string>{"event-config", "job-configuration", "ownership",
                                      "product-info", "session", "version"}),
            kinds);
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    const Result sample = Run("sample " + kind);
    ASSERT_EQ(0, sample.status) << sample;
    // The sample is stored byte for byte, with its final line end, because the format checks
    // further down compare their output with it exactly.
    const std::string file = Write(kind + ".xml", sample.out);

    // Reads from standard input without naming a file. A position of 0 from find means "starts
    // with", the form used for prefixes throughout these tests: the kind's name alone on the first
    // line, then fields indented by two blanks.
    const Result text = Run("inspect < " + Quoted(file));
    EXPECT_EQ(0, text.status) << text;
    EXPECT_EQ(0u, text.out.find(kind + "\n  ")) << text;
    EXPECT_EQ(std::string::npos, text.out.find(" \n")) << "blanks at a line's end\n" << text;
    // Here "-" names standard input explicitly. With a single input the object starts at "kind"; a
    // "file" member comes first when there are several.
    const Result json = Run("inspect --json - < " + Quoted(file));
    EXPECT_EQ(0, json.status) << json;
    EXPECT_EQ(0u, json.out.find("{\"kind\":\"" + kind + "\",\"fields\":{")) << json;

    // Every sample reads. The session reader never reads stateChanged, so the writer gives
    // back its default: a note, and a failure only for --canonical.
    const Result check = Run("check " + Quoted(file));
    EXPECT_EQ(0, check.status) << check;
    // --canonical turns a difference from the writer's bytes into exit status 1. Plain check
    // reports the same loss as a note and exits 0, so the session sample gives 0 above and 1 here.
    const Result canonical = Run("check --canonical " + Quoted(file));
    if (kind == "session") {
      EXPECT_EQ(0u, check.out.find(file +
                                   ": reads as session (1 note on what a round trip "
                                   "would not keep)\n" +
                                   file + ":1:"))
          << check;
      EXPECT_NE(std::string::npos, check.out.find(": note: attribute 'stateChanged' of element "
                                                  "'SessionInfo' holds '"))
          << check;
      EXPECT_EQ(1, canonical.status) << canonical;
      EXPECT_EQ(0u, canonical.out.find(file + ": reads as session, but is not the writer's "
                                              "text\n"))
          << canonical;
      EXPECT_NE(std::string::npos,
                canonical.out.find("\n  writer:   \xe2\x80\xa6'state=\"4\" stateChanged=\""))
          << canonical;
    } else {
      EXPECT_EQ(file + ": reads as " + kind + " (identical to the writer's text)\n", check.out);
      // With nothing to note, --canonical must add no text of its own.
      EXPECT_EQ(check.out, canonical.out);
      EXPECT_EQ(0, canonical.status) << canonical;
    }

    const Result compact = Run("format " + Quoted(file));
    // The sample is the writer's compact text, so formatting it must give back the same bytes,
    // final line end included.
    EXPECT_EQ(sample.out, compact.out) << compact;
    const Result indented = Run("format --indent " + Quoted(file));
    EXPECT_EQ(0, indented.status) << indented;
    // A line break between the declaration and the root element shows that the output was indented
    // at all; without this the round trip below could pass on compact text.
    EXPECT_NE(std::string::npos, indented.out.find("?>\n<")) << indented;
    // The second format has no file argument and reads the pipe. The white space that indenting
    // put between elements has to be dropped on reading for the compact text to come back.
    const Result back = Shell("$Z format --indent " + Quoted(file) + " | $Z format");
    EXPECT_EQ(sample.out, back.out) << back;
  }
}

TEST_F(ZelciTool, ExamplesReadOrFailAsNamed) {
  // Every .xml below examples/, in subdirectories too.
  const std::vector<std::string> files =
      Lines(test_support::RunCommand("find " + Quoted(kExamples) + " -name '*.xml' -type f").out);
  // Without this a wrong source directory would give an empty list, and the loop would pass
  // without checking a single document.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // Takes the part after the last slash, so that the "bad-" rule holds in subdirectories as
    // well. For bad-session-type.xml the first four characters match and exit status 1 is
    // expected.
    const std::string name = file.substr(file.rfind('/') + 1);
    const bool bad = name.compare(0, 4, "bad-") == 0;
    const Result r = Run("inspect " + Quoted(file));
    EXPECT_EQ(bad ? 1 : 0, r.status) << r;
    // Both directions at once: a document that fails must leave standard output empty, and one
    // that reads must print something.
    EXPECT_EQ(bad, r.out.empty()) << r;
    if (bad) {
      // The message has to name the file exactly as it was given, followed by a colon, the form
      // editors and other programs parse.
      EXPECT_NE(std::string::npos, r.err.find(file + ":")) << r;
    }
    // Every good example passes check: comments, spacing and other forms are notes.
    const Result check = Run("check " + Quoted(file));
    // check draws the same line between reading and failing as inspect. What it notes about a good
    // document does not change the status, since --canonical is not given.
    EXPECT_EQ(bad ? 1 : 0, check.status) << check;
    if (!bad) {
      EXPECT_EQ(0u, check.out.find(file + ": reads as ")) << check;
    }
  }
}

TEST_F(ZelciTool, UsageErrorsExitTwoWithAMessageOnStandardError) {
  // One command line and a text that has to appear in its error message. Where the text starts
  // with "zelci: " or ends in a line end, that part of the message's shape is checked too.
  struct Case {
    const char* arguments;
    const char* message;  // a part of standard error
  };
  // a.xml and b.xml are never written: a usage error has to be found before an input is opened, or
  // the message would be about a missing file. In the last two rows the shell runs printf first,
  // so the tool receives a real escape byte and must show it as \x1b. The "--" in the last row
  // keeps printf from taking its own format, which starts with dashes, as an option.
  const Case cases[] = {
      {"", "Usage: zelci"},
      {"frobnicate", "zelci: unknown command 'frobnicate'\ntry 'zelci --help'\n"},
      {"--no-such-option", "zelci: unknown option '--no-such-option'\ntry 'zelci --help'\n"},
      {"kinds extra", "zelci: unexpected argument 'extra'\ntry 'zelci kinds --help'\n"},
      {"sample", "zelci: missing KIND\n"},
      {"sample no-such-kind", "zelci: unknown kind 'no-such-kind' ('zelci kinds' lists them)\n"},
      {"sample version extra", "zelci: unexpected argument 'extra'\n"},
      {"sample session --root X",
       "zelci: --root applies only to version documents, not to session\n"},
      {"sample version --root", "zelci: --root needs a value\n"},
      {"inspect --no-such-option", "zelci: unknown option '--no-such-option'\n"},
      {"inspect --kind no-such-kind", "zelci: unknown kind 'no-such-kind'"},
      {"inspect --kind", "zelci: --kind needs a value\n"},
      {"inspect --kind session --kind version a.xml", "zelci: --kind may be given only once\n"},
      {"inspect --kind session --root X a.xml", "--root applies only to version documents"},
      {"inspect --root '' a.xml", "--root needs an element name"},
      {"inspect - a.xml -", "standard input ('-') can be read only once"},
      {"inspect --json=false a.xml", "zelci: --json takes no value\ntry 'zelci inspect --help'\n"},
      {"inspect --json=true a.xml", "zelci: --json takes no value\n"},
      {"check --json a.xml", "zelci: unknown option '--json'\n"},
      {"check --canonical=1 a.xml", "zelci: --canonical takes no value\n"},
      {"check --kind ownership --root X", "--root applies only to version documents"},
      {"format a.xml b.xml", "zelci: unexpected argument 'b.xml'\n"},
      {"format --indent=2 a.xml", "zelci: --indent takes no value\ntry 'zelci format --help'\n"},
      {"format --json", "zelci: unknown option '--json'\n"},
      {"--help=1", "zelci: --help takes no value\n"},
      {"--version=yes", "zelci: --version takes no value\n"},
      {"help no-such-command", "zelci: unknown command 'no-such-command'\n"},
      {"help kinds extra", "zelci: unexpected argument 'extra'\n"},
      {"\"$(printf '\\033[2J')\"", "zelci: unknown command '\\x1b[2J'\n"},
      {"inspect \"$(printf -- '--\\033[2J')\"", "zelci: unknown option '--\\x1b[2J'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result r = Run(c.arguments);
    EXPECT_EQ(2, r.status) << r;
    // A script that reads the output must not mistake usage help for a result, so even a call
    // without arguments writes to standard error alone.
    EXPECT_EQ("", r.out);
    EXPECT_NE(std::string::npos, r.err.find(c.message)) << r;
    // The tool's own words, not CLI11's.
    EXPECT_EQ(std::string::npos, r.err.find("The following")) << r;
    EXPECT_EQ(std::string::npos, r.err.find(" not in {")) << r;
  }
}

TEST_F(ZelciTool, HelpOnEveryCommandAndVersion) {
  // Help that was asked for is a result: exit status 0 and standard output. Help shown because of
  // a wrong call goes to standard error with status 2, as the usage test checks.
  const Result general = Run("--help");
  EXPECT_EQ(0, general.status) << general;
  EXPECT_EQ("", general.err);
  EXPECT_EQ(0u, general.out.find("Writes sample documents")) << general;
  // The three ways to ask are compared as whole texts, so they cannot drift apart.
  EXPECT_EQ(general.out, Run("-h").out);
  EXPECT_EQ(general.out, Run("help").out);

  const char* const commands[] = {"help", "kinds", "sample", "inspect", "check", "format"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    const Result help = Run("help " + std::string(command));
    EXPECT_EQ(0, help.status) << help;
    // The blank after the name makes sure that the usage line is that of this command and goes on
    // with its arguments.
    EXPECT_NE(std::string::npos, help.out.find("Usage: zelci " + std::string(command) + " "))
        << help;
    EXPECT_EQ(help.out, Run(std::string(command) + " --help").out);
    EXPECT_EQ(help.out, Run(std::string(command) + " -h").out);
  }
  // Every line of every help fits 80 columns.
  for (const char* command : {"", "help", "kinds", "sample", "inspect", "check", "format"}) {
    // The empty string gives a bare "help", so the general text is measured along with the six
    // commands.
    SCOPED_TRACE(command);
    for (const std::string& line : Lines(Run(std::string("help ") + command).out)) {
      std::size_t columns = 0;
      // Counts characters instead of bytes by leaving out UTF-8 continuation bytes, which have the
      // form 10xxxxxx. An ellipsis, e2 80 a6, adds 1: its first byte counts and the other two do
      // not.
      for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
      EXPECT_LE(columns, 80u) << line;
    }
  }
  // The JSON form of bytes that are not UTF-8 is told where --json is.
  EXPECT_NE(std::string::npos, Run("inspect --help").out.find("{\"base64\": \"...\"}"));

  const Result version = Run("--version");
  EXPECT_EQ(0, version.status) << version;
  // The numbers come from the library's header that this test was compiled with, so a tool built
  // from another state of the library fails here.
  EXPECT_EQ("zelci (libZelClientInteractionLib) " +
                std::to_string(ZELCLIENTINTERACTIONLIB_VERSION_MAJOR) + "." +
                std::to_string(ZELCLIENTINTERACTIONLIB_VERSION_MINOR) + "." +
                std::to_string(ZELCLIENTINTERACTIONLIB_VERSION_PATCH) + "\n",
            version.out);
}

TEST_F(ZelciTool, InputsThatCannotBeReadExitTwoAndEmptyOnesOne) {
  const std::string missing = Path("missing.xml");
  const std::string empty = Write("empty.xml", "");
  // Unlike the usage cases, the message is compared as the whole of standard error, so an extra
  // line fails the test.
  struct Case {
    std::string input;  // shell text after the command
    int status;
    std::string message;  // the whole of standard error
  };
  // Two kinds of failure are kept apart: an input that cannot be opened or read is trouble with
  // status 2, and one that was read but holds nothing is a document that does not read, with
  // status 1. The last two rows check that "-" and no argument at all mean the same input.
  const std::vector<Case> cases = {
      {Quoted(dir_), 2, "zelci: " + dir_ + ": cannot read: Is a directory\n"},
      {Quoted(missing), 2, "zelci: " + missing + ": cannot read: No such file or directory\n"},
      {Quoted(empty), 1, "zelci: " + empty + ": empty: no document to read\n"},
      {"- < /dev/null", 1, "zelci: standard input: empty: no document to read\n"},
      {"< /dev/null", 1, "zelci: standard input: empty: no document to read\n"},
  };
  // Each of the four command forms runs against all five inputs, 20 runs, because the wording and
  // the status must not depend on the command.
  for (const char* command : {"inspect", "inspect --json", "check", "format"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command) + " " + c.input);
      const Result r = Run(std::string(command) + " " + c.input);
      EXPECT_EQ(c.status, r.status) << r;
      EXPECT_EQ(c.message, r.err);
      if (std::string(command) == "inspect --json") {
        // Its line in the JSON stream too.
        EXPECT_EQ(0u, r.out.find("{\"error\":\"")) << r;
        // A reader of the stream expects one line for each input, so the failure has to appear
        // there exactly once, in addition to the message on standard error.
        EXPECT_EQ(1u, Lines(r.out).size()) << r;
      } else {
        EXPECT_EQ("", r.out);
      }
    }
  }
}

TEST_F(ZelciTool, UnreadableFileIsNamed) {
  // Permission bits do not stop root, so the file would open and the test would fail for no reason
  // of the tool's.
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const std::string file = Write("unreadable.xml", "<EventConfig/>");
  // With mode 0 the file exists and its directory can be searched, so the open fails on permission
  // and not on a missing name.
  ASSERT_EQ(0, chmod(file.c_str(), 0));
  const Result r = Run("inspect " + Quoted(file));
  EXPECT_EQ(2, r.status) << r;
  EXPECT_EQ("zelci: " + file + ": cannot read: Permission denied\n", r.err);
}

TEST_F(ZelciTool, WriteErrorsExitTwo) {
  // Linux's /dev/full accepts being opened and fails each write with "no space left". Systems
  // without it skip the test.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string doc = kExamples + "/job-configuration.xml";
  // One entry for each way the tool produces output, the help and version texts included. These
  // outputs are short and may stay in a buffer until the end, so the error may first appear at the
  // final flush and still has to set the status.
  const std::string commands[] = {"sample version",
                                  "kinds",
                                  "--help",
                                  "--version",
                                  "inspect " + Quoted(doc),
                                  "inspect --json " + Quoted(doc),
                                  "check " + Quoted(doc),
                                  "format --indent " + Quoted(doc)};
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const Result r = Run(command + " > /dev/full");
    EXPECT_EQ(2, r.status) << r;
    // Compared as a whole: the failure is told once, however many writes were refused.
    EXPECT_EQ("zelci: cannot write to standard output: No space left on device\n", r.err);
  }
}

TEST_F(ZelciTool, JsonCarriesAnyBytesAndPythonGetsThemBack) {
  // The decoder is a Python script and the test is built on it, so there is nothing left to check
  // without python3. jq is an addition and is asked for separately in the loop.
  if (!Available("python3")) GTEST_SKIP() << "no python3";
  // Prints "S" and the string's UTF-8, or "B" and the bytes of the base64 form.
  const std::string decode = Write("decode.py",
                                   "import base64, json, sys\n"
                                   "v = json.load(sys.stdin)['fields']['path']\n"
                                   "out = sys.stdout.buffer\n"
                                   "if isinstance(v, str):\n"
                                   "    out.write(b'S' + v.encode('utf-8'))\n"
                                   "else:\n"
                                   "    assert list(v) == ['base64']\n"
                                   "    out.write(b'B' + base64.b64decode(v['base64']))\n");
  struct Case {
    // Goes into the XML as it stands, so references such as &#9; are resolved by the tool's reader
    // and the expected text holds the character itself.
    std::string path;      // the attribute's text in the document
    std::string expected;  // what the decoder prints
  };
  // The first value is split into two literals because a hex escape takes all hex digits that
  // follow, and "\xfeb" would be read as one escape. The rows marked B are not UTF-8: stray bytes,
  // an overlong form, an encoded surrogate, a sequence cut short and a code point above U+10FFFF.
  // A single bad byte puts the whole value into base64, as in the row that mixes text, a control
  // character and \xfe.
  const Case cases[] = {
      {"a\xff\xfe"
       "b",
       "Ba\xff\xfe"
       "b"},
      {"\xff", "B\xff"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac", "S\xc3\xa9t\xc3\xa9 \xe2\x82\xac"},
      {"tab&#9;line&#10;cr&#13;\x01\x7f", "Stab\tline\ncr\r\x01\x7f"},
      {"quote&quot; back\\slash", "Squote\" back\\slash"},
      {"overlong \xc0\xaf", "Boverlong \xc0\xaf"},
      {"surrogate \xed\xa0\x80", "Bsurrogate \xed\xa0\x80"},
      {"cut \xe2\x82", "Bcut \xe2\x82"},
      {"beyond \xf4\x90\x80\x80", "Bbeyond \xf4\x90\x80\x80"},
      {"control &#1; and \xfe", "Bcontrol \x01 and \xfe"},
      {"", "S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string file = Write(
        "doc.xml", "<EventConfig><V1 isSupported=\"true\" path=\"" + c.path + "\"/></EventConfig>");
    const Result json = Run("inspect --json " + Quoted(file));
    ASSERT_EQ(0, json.status) << json;
    // Stored once so that json.tool, the decoder and jq all judge the same bytes.
    WriteFile(Path("out.json"), json.out);
    // The tool's output has to be valid JSON by another parser's judgement before its content is
    // looked at.
    EXPECT_EQ(0, Shell("python3 -m json.tool " + Quoted(Path("out.json")) + " >/dev/null").status)
        << json.out;
    const Result decoded = Shell("python3 " + Quoted(decode) + " < " + Quoted(Path("out.json")));
    EXPECT_EQ(0, decoded.status) << decoded;
    // The leading S or B is part of the comparison, so a value that comes back right but in the
    // wrong form fails too.
    EXPECT_EQ(c.expected, decoded.out) << json.out;
    if (Available("jq")) {
      // With -e jq fails when the result is null or false, so a missing path is caught. An empty
      // string counts as a result, and the last row passes.
      EXPECT_EQ(0, Shell("jq -e .fields.path " + Quoted(Path("out.json")) + " >/dev/null").status)
          << json.out;
    }
  }
}

TEST_F(ZelciTool, LongMessagesAreCutWithTheirSize) {
  // The reader's guard message quotes the whole document; the tool shows its first 200 bytes
  // and the size. Here byte 200 would split "\xc3\xa9", so the cut comes one byte earlier.
  const std::string guard = "Failed to parse SEventConfig from string: ";
  // The position of byte 200 has to fall inside a two-byte character. The guard text is 42 bytes
  // and this start of the document 43, so the characters begin at byte 85 and byte 200 is 115
  // bytes further on; as 115 is odd, it is a second byte. If a change to either text made the
  // distance even, the 'x' would shift it back to odd.
  std::string doc = "<EventConfig><V1 isSupported=\"maybe\" path=\"";
  if ((200 - guard.size() - doc.size()) % 2 == 0) doc += 'x';
  for (int i = 0; i < 500000; ++i) doc += "\xc3\xa9";
  // The closing part adds 17 bytes, so the whole message is 85 + 1000000 + 17 = 1000102 bytes, the
  // size the tool has to report.
  doc += "\"/></EventConfig>";
  const std::string message = guard + doc;
  // Checks the arithmetic above. If byte 200 were not the second half of a character, the test
  // would no longer show that the cut avoids splitting one.
  ASSERT_EQ('\xa9', message[200]);
  const std::string file = Write("long.xml", doc);

  for (const char* command : {"inspect", "check"}) {
    SCOPED_TRACE(command);
    const Result r = Run(std::string(command) + " " + Quoted(file));
    EXPECT_EQ(1, r.status);
    const std::vector<std::string> lines = Lines(r.err);
    // One line for the position, one for the shortened guard message and one for the cause. The
    // printed text is limited because standard error would run to more than a megabyte if the cut
    // failed.
    ASSERT_EQ(3u, lines.size()) << r.err.substr(0, 2000);
    EXPECT_EQ(file + ":1:14: error: does not read as event-config", lines[0]);
    // Bytes 0 to 198 are kept. Byte 199 is the first half of a character whose second half lies
    // beyond the limit, so it goes as well.
    EXPECT_EQ("  " + message.substr(0, 199) + kEllipsis + " (" + std::to_string(message.size()) +
                  " bytes in all)",
              lines[1]);
    // The cause at the end of the chain has to survive the cut, since it is what tells the user
    // which value is wrong.
    EXPECT_NE(std::string::npos, lines[2].find("'maybe'")) << lines[2];
  }
}

TEST_F(ZelciTool, SeveralFilesEachReportedByName) {
  const std::string event = kExamples + "/event-config.xml";
  const std::string version = kExamples + "/version.xml";
  const std::string missing = Path("missing.xml");
  const Result text =
      Run("inspect " + Quoted(event) + " " + Quoted(missing) + " - < " + Quoted(version));
  // The two other files read, yet the missing one decides: trouble with any input makes the status
  // 2.
  EXPECT_EQ(2, text.status) << text;
  // Expected text is put together from runs on each file alone, so it follows the examples when
  // they change. With several inputs each gets a heading and a blank line stands between them; the
  // missing file leaves neither on standard output.
  EXPECT_EQ("==> " + event + " <==\n" + Run("inspect " + Quoted(event)).out + "\n" +
                "==> standard input <==\n" + Run("inspect " + Quoted(version)).out,
            text.out);
  EXPECT_EQ("zelci: " + missing + ": cannot read: No such file or directory\n", text.err);

  // One object per line, each with the file as given, ahead of the single file's members.
  const Result json = Run("inspect --json " + Quoted(event) + " - < " + Quoted(version));
  EXPECT_EQ(0, json.status) << json;
  const std::vector<std::string> lines = Lines(json.out);
  ASSERT_EQ(2u, lines.size()) << json;
  // Dropping the first character of the single run's object removes its "{", and the text in front
  // supplies a new one with the "file" member. The line end is added back because Lines removed
  // it.
  EXPECT_EQ("{\"file\":\"" + event + "\"," + Run("inspect --json " + Quoted(event)).out.substr(1),
            lines[0] + "\n");
  // In JSON standard input is named "-", as given on the command line, while the text form above
  // calls it "standard input".
  EXPECT_EQ("{\"file\":\"-\"," + Run("inspect --json " + Quoted(version)).out.substr(1),
            lines[1] + "\n");
  if (Available("python3")) {
    WriteFile(Path("lines.json"), json.out);
    EXPECT_EQ(
        0, Shell("python3 -m json.tool --json-lines " + Quoted(Path("lines.json")) + " >/dev/null")
               .status);
  }

  // A file name that is not UTF-8 takes the same form as any such text.
  const std::string odd = Write("odd\xff.xml", ReadFile(event));
  // A second file is passed because the "file" member appears when there are several inputs. The
  // \xff in the name cannot be written as a JSON string.
  const Result named = Run("inspect --json " + Quoted(odd) + " " + Quoted(version));
  EXPECT_EQ(0, named.status) << named;
  EXPECT_EQ(0u, named.out.find("{\"file\":{\"base64\":\"")) << named;
}

TEST_F(ZelciTool, CheckCanonicalSaysWhereTheWriterDiffers) {
  const std::string decl = "<?xml version=\"1.0\"?>";
  const std::string written =
      decl + "<EventConfig><V1 isSupported=\"true\" path=\"p\"/></EventConfig>";
  // The expected output is the end of what check prints, because notes on the same document may
  // stand before it.
  struct Case {
    const char* name;
    std::string document;
    int status;
    std::string out;  // after "FILE" and the position, or ": reads as event-config"
  };
  // Offsets count from 0 and columns from 1. For "flag as 1" the declaration takes 21 bytes, the
  // root tag 13 and "<V1 isSupported=" with its quote 17, so the differing byte is at offset 51,
  // column 52. The excerpts show 24 bytes before the difference and 40 from it on, with an
  // ellipsis where text is left out and "(end)" where it is shown to its end. One final line end
  // is accepted; with two, the 81 bytes match and the difference is at offset 81.
  const std::vector<Case> cases = {
      {"identical", written, 0, ": reads as event-config (identical to the writer's text)\n"},
      {"final line end", written + "\n", 0,
       ": reads as event-config (identical to the writer's text)\n"},
      {"flag as 1", decl + "<EventConfig><V1 isSupported=\"1\" path=\"p\"/></EventConfig>", 1,
       ":1:52: differs from the writer's text at byte offset 51\n"
       "  document: \xe2\x80\xa6'Config><V1 isSupported=\"1\" path=\"p\"/></EventConfig>' (end)\n"
       "  writer:   \xe2\x80\xa6'Config><V1 isSupported=\"true\" path=\"p\"/></EventConfig>' "
       "(end)\n"},
      {"no declaration", "<EventConfig><V1 isSupported=\"true\" path=\"p\"/></EventConfig>", 1,
       ":1:2: differs from the writer's text at byte offset 1\n"
       "  document: '<EventConfig><V1 isSupported=\"true\" path='\xe2\x80\xa6\n"
       "  writer:   '<?xml version=\"1.0\"?><EventConfig><V1 isS'\xe2\x80\xa6\n"},
      {"line ends", decl + "\n<EventConfig>\n<V1 isSupported=\"true\" path=\"p\"/></EventConfig>",
       1,
       ":1:22: differs from the writer's text at byte offset 21\n"
       "  document: '<?xml version=\"1.0\"?>\\n<EventConfig>\\n<V1 isSupported=\"true\" "
       "pa'\xe2\x80\xa6\n"
       "  writer:   '<?xml version=\"1.0\"?><EventConfig><V1 isSupported=\"true\" "
       "path'\xe2\x80\xa6\n"},
      {"two line ends", written + "\n\n", 1,
       ":1:82: differs from the writer's text at byte offset 81\n"
       "  document: \xe2\x80\xa6'path=\"p\"/></EventConfig>\\n' (end)\n"
       "  writer:   \xe2\x80\xa6'path=\"p\"/></EventConfig>' (end)\n"},
      {"unknown attribute",
       decl + "<EventConfig><V1 isSupported=\"true\" path=\"p\" extra=\"\"/></EventConfig>", 1,
       ":1:66: differs from the writer's text at byte offset 65\n"
       "  document: \xe2\x80\xa6'upported=\"true\" path=\"p\" extra=\"\"/></EventConfig>' (end)\n"
       "  writer:   \xe2\x80\xa6'upported=\"true\" path=\"p\"/></EventConfig>' (end)\n"},
  };
  // Collects the files and their separate outputs for the combined run after the loop.
  std::string all;
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name becomes the file name, blanks included, so each case has its own file and
    // all of them still exist for the combined run.
    const std::string file = Write(std::string(c.name) + ".xml", c.document);
    const Result r = Run("check --canonical " + Quoted(file));
    EXPECT_EQ(c.status, r.status) << r;
    // The verdict, the notes, then where the bytes first differ.
    const std::string verdict =
        file + (c.status == 0 ? "" : ": reads as event-config, but is not the writer's text\n");
    // For an identical document the verdict is part of the tail checked below, so only the file's
    // name is looked for here.
    EXPECT_EQ(0u, r.out.find(verdict)) << r;
    const std::string tail = file + c.out;
    // Fatal, because the subtraction in the next check would wrap around for a shorter output and
    // substr would throw.
    ASSERT_GE(r.out.size(), tail.size()) << r;
    EXPECT_EQ(tail, r.out.substr(r.out.size() - tail.size())) << r;
    EXPECT_EQ("", r.err);
    all += " " + Quoted(file);
    expected += r.out;
  }
  // Several files, one that does not read among them: each reported, exit 1.
  const std::string broken = Write("broken.xml", "<EventConfig><V1/></EventConfig>");
  // The file that does not read comes last, and the others give 0 or 1 on their own, so the status
  // is 1 and not 2.
  const Result r = Run("check --canonical" + all + " " + Quoted(broken));
  EXPECT_EQ(1, r.status) << r;
  // check prints no headings: its output for many files is that of the single runs joined
  // together, since each verdict and note already starts with the file's name. The broken file
  // adds nothing here and appears on standard error.
  EXPECT_EQ(expected, r.out);
  EXPECT_EQ(0u, r.err.find(broken + ":1:14: error: does not read as event-config\n")) << r;
}

TEST_F(ZelciTool, CheckNotesWhatARoundTripWouldNotKeep) {
  // Each document reads (exit 0); the note names what, where (the line and column of the
  // marker's first byte) and why.
  const std::string decl = "<?xml version=\"1.0\"?>";
  const std::string open = decl + "<EventConfig><V1 ";
  const std::string close = "/></EventConfig>";
  struct Case {
    const char* name;
    std::string document;
    // Found by its first occurrence in the document, so it has to be long enough to be unique up
    // to there. In "second V1" it is "<V1 x", as "<V1" alone would point at the first element.
    std::string marker;  // where the note points
    std::string note;
  };
  const std::string refuse = ", which strict XML 1.0 parsers refuse the document for";
  // Most rows change one thing in a document that would otherwise be the writer's own text, so the
  // note can be traced to that change. The rows on control characters, U+FFFF and a byte that is
  // not UTF-8 still exit 0: the reader takes them, and the note warns of other parsers.
  const std::vector<Case> cases = {
      {"unknown attribute", open + "isSupported=\"true\" path=\"p\" extra=\"\"" + close, "extra",
       "attribute 'extra' of element 'V1' is not read by the record; a round trip drops it"},
      {"unknown element", open + "isSupported=\"true\" path=\"p\"/><V2/></EventConfig>", "<V2",
       "element 'V2' in element 'EventConfig' is not read; a round trip drops it"},
      {"second V1", open + "isSupported=\"true\" path=\"p\"/><V1 x=\"\"/></EventConfig>", "<V1 x",
       "element 'V1' in element 'EventConfig' is not read; a round trip drops it"},
      {"comment", decl + "<!-- c --><EventConfig><V1 isSupported=\"true\" path=\"p\"" + close,
       "<!--", "comment is not kept"},
      {"processing instruction",
       decl + "<EventConfig><?pi x?><V1 isSupported=\"true\" path=\"p\"" + close, "<?pi",
       "processing instruction '<?pi x?>' in element 'EventConfig' is not kept"},
      {"1 for true", open + "isSupported=\"1\" path=\"p\"" + close, "1\"",
       "attribute 'isSupported' of element 'V1' holds '1': a boolean written as 1 or 0; the "
       "writer writes 'true'"},
      {"single quotes", open + "isSupported='true' path='p'" + close, "isSupported",
       "attributes of element 'V1' in single quotes (2, the first here); the writer writes "
       "double quotes"},
      {"spacing in a tag", open + "isSupported = \"true\" path=\"p\"" + close, "isSupported",
       "attributes of element 'V1' spaced otherwise ('isSupported'); the writer writes one "
       "space before each and none around '='"},
      {"space before />", open + "isSupported=\"true\" path=\"p\" " + close, "<V1",
       "white space before the end of the tag of element 'V1'; the writer writes none"},
      {"line ends", decl + "<EventConfig>\n<V1 isSupported=\"true\" path=\"p\"/>\n</EventConfig>",
       "\n", "white space between elements (2 places, the first here); the writer writes none"},
      {"no declaration", "<EventConfig><V1 isSupported=\"true\" path=\"p\"" + close, "<",
       "no XML declaration; the writer writes '<?xml version=\"1.0\"?>'"},
      {"order", open + "path=\"p\" isSupported=\"true\"" + close, "<V1",
       "the attributes of element 'V1' are in another order than the writer's"},
      {"references", open + "isSupported=\"true\" path=\"a&gt;b\"" + close, "a&gt;",
       "attribute 'path' of element 'V1' is written with other references 'a&gt;b'; the writer "
       "writes 'a>b'"},
      {"line end in a value", open + "isSupported=\"true\" path=\"a\nb\"" + close, "a\nb",
       "attribute 'path' of element 'V1' holds a tab or line end, which is read as a space; the "
       "writer writes 'a b'"},
      {"C0 control", open + "isSupported=\"true\" path=\"a\x01\"" + close, "\x01",
       "control character U+0001 in attribute 'path' of element 'V1'" + refuse},
      {"U+FFFF", open + "isSupported=\"true\" path=\"\xef\xbf\xbf\"" + close, "\xef",
       "U+FFFF in attribute 'path' of element 'V1'" + refuse},
      {"not UTF-8", open + "isSupported=\"true\" path=\"caf\xe9\"" + close, "\xe9",
       "byte 0xE9, not UTF-8, in attribute 'path' of element 'V1'" + refuse},
      {"reference to a control", open + "isSupported=\"true\" path=\"&#27;\"" + close, "&#27;",
       "a character reference to a control character in attribute 'path' of element 'V1'" + refuse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Write("doc.xml", c.document);
    const Result r = Run("check " + Quoted(file));
    EXPECT_EQ(0, r.status) << r;
    EXPECT_EQ(0u, r.out.find(file + ": reads as event-config (")) << r;
    // The expected position is worked out from the document instead of being written down, so a
    // case can be added without counting bytes.
    const std::size_t at = c.document.find(c.marker);
    // The search for the line's start begins one byte before the marker, so a marker that is
    // itself a line end, as in "line ends", counts as part of the line it closes. At offset 0
    // there is no byte before, and at - 1 would wrap to the largest value and search the whole
    // text.
    const std::size_t lineStart = c.document.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t line = static_cast<std::size_t>(
        std::count(c.document.begin(), c.document.begin() + static_cast<long>(at), '\n') + 1);
    // Without a line end before it the column is the offset plus 1. Otherwise it is the distance
    // to that line end: with '\n' at offset 34 and the marker at 36, the column is 2.
    const std::size_t column = lineStart == std::string::npos ? at + 1 : at - lineStart;
    // The line end in front makes sure that the note starts a line of its own after the verdict,
    // and the one behind it that the note's text is complete.
    EXPECT_NE(std::string::npos, r.out.find("\n" + file + ":" + std::to_string(line) + ":" +
                                            std::to_string(column) + ": note: " + c.note + "\n"))
        << r;
    EXPECT_EQ("", r.err);
  }

  // What the records themselves do not keep, and forms their readers take, in the examples.
  const struct {
    // Starts with a slash because it is appended to kExamples. A file may appear several times,
    // once for each note expected from it.
    const char* file;
    const char* note;
  } examples[] = {
      {"/job-configuration-isEncrypted-contradicts.xml",
       "attribute 'isEncrypted' of element 'JobConfiguration' holds 'true': derived from "
       "jobKeyId when written and never read: this value disagrees with jobKeyId; a round trip "
       "writes 'false'"},
      {"/lenient/job-configuration-short-forms.xml",
       "element 'JobConfiguration' lacks attribute 'isEncrypted'; a round trip writes 'false'"},
      {"/lenient/job-configuration-short-forms.xml",
       "attribute 'objType' of element 'Filter' holds '007': a number with leading zeros or a "
       "sign; the writer writes '7'"},
      {"/lenient/job-configuration-short-forms.xml",
       "attribute 'recType' of element 'Filter' holds '-1': a negative code, read as its "
       "unsigned 32-bit value; the writer writes '4294967295'"},
      {"/lenient/job-configuration-short-forms.xml",
       "attribute 'createTime' of element 'JobConfiguration' holds '2026-03-14T02:30:05Z': a "
       "date-time without fraction digits; the writer writes '2026-03-14T02:30:05.000000Z'"},
      {"/lenient/product-info-handwritten.xml",
       "attribute 'ProductId' of element 'ZelProductInfo' holds "
       "'{D2A4F8C1-3E6B-4F09-8C7A-51B9E0D3A6F7}': another form of the same GUID (braces, "
       "case); the writer writes 'd2a4f8c1-3e6b-4f09-8c7a-51b9e0d3a6f7'"},
      {"/lenient/session-stateChanged-ignored.xml",
       "attribute 'stateChanged' of element 'SessionInfo' holds 'whenever': written by the "
       "record and never read (a session read back holds the default); a round trip writes "
       "'1970-01-01T00:00:00.000000Z'"},
  };
  for (const auto& example : examples) {
    SCOPED_TRACE(example.note);
    // Runs anew for each row. The position is left out of the comparison, so the examples can gain
    // or lose lines without a change here.
    const Result r = Run("check " + Quoted(kExamples + example.file));
    EXPECT_EQ(0, r.status) << r;
    EXPECT_NE(std::string::npos, r.out.find(": note: " + std::string(example.note) + "\n")) << r;
  }
}

TEST_F(ZelciTool, CheckShowsHostileInputEscaped) {
  // A value and a file name that would clear the screen and forge a verdict line.
  const std::string name = "x\nforged.xml: reads as event-config\x1b[2J";
  // A Unix file name may hold a line end and an escape byte, so the name itself can try to start a
  // new line. The value adds U+202E, which reverses the direction of the text after it, and the
  // comment holds a line end of its own.
  const std::string file = Write(name, std::string("<?xml version=\"1.0\"?><EventConfig><V1 ") +
                                           "isSupported=\"1\" path=\"\x1b[2J\xe2\x80\xae\"/>" +
                                           "<!-- \n --></EventConfig>");
  const Result r = Run("check " + Quoted(file));
  EXPECT_EQ(0, r.status) << r;
  const std::string shown = Path("x\\nforged.xml: reads as event-config\\x1b[2J");
  // If the line end in the name were printed raw, a line would begin with "forged.xml" and fail
  // the first check. The other two make sure that neither the escape byte nor the direction mark
  // gets through in any line.
  for (const std::string& line : Lines(r.out)) {
    EXPECT_EQ(0u, line.find(shown + ":")) << line;
    EXPECT_EQ(std::string::npos, line.find('\x1b')) << line;
    EXPECT_EQ(std::string::npos, line.find("\xe2\x80\xae")) << line;
  }
  EXPECT_NE(std::string::npos, r.out.find("\\x1b[2J\\u202e")) << r;
}

TEST_F(ZelciTool, FormatGoesThroughTheXmlComponent) {
  // Any well-formed document, not only records; comments go, elements and texts stay.
  const std::string file = Write(
      "any.xml", "<?xml version=\"1.0\"?>\n<!-- note -->\n<A x=\"1\"><B>t &amp; u</B><C/></A>\n");
  const Result compact = Run("format " + Quoted(file));
  EXPECT_EQ(0, compact.status) << compact;
  // The comment and the white space between elements are gone, the text keeps its reference, and
  // the output ends in one line end.
  EXPECT_EQ("<?xml version=\"1.0\"?><A x=\"1\"><B>t &amp; u</B><C/></A>\n", compact.out);
  const Result indented = Run("format --indent - < " + Quoted(file));
  EXPECT_EQ(0, indented.status) << indented;
  // One tab for each level. An element that holds text stays on one line, because added white
  // space would become part of its content, and an empty element is written "<C />" here but
  // "<C/>" in the compact form.
  EXPECT_EQ("<?xml version=\"1.0\"?>\n<A x=\"1\">\n\t<B>t &amp; u</B>\n\t<C />\n</A>\n",
            indented.out);

  const std::string broken = Write("broken.xml", "<A><B></A>");
  const Result r = Run("format " + Quoted(broken));
  EXPECT_EQ(1, r.status) << r;
  // Nothing may be written before the document has been read to its end, or a pipe would receive
  // half a document. Column 9 is the name in "</A>", where the open element is B.
  EXPECT_EQ("", r.out);
  EXPECT_EQ(0u, r.err.find(broken + ":1:9: error: does not read\n  XML parse error: ")) << r;
}

TEST_F(ZelciTool, KindAndRootChooseTheReader) {
  // A version document whose root element has a name of its own, made by the tool itself. The next
  // runs show that --root is enough to read it and that adding --kind version changes nothing.
  const std::string agent = Write("agent.xml", Run("sample version --root AgentVersion").out);
  EXPECT_EQ(0, Run("inspect --root AgentVersion " + Quoted(agent)).status);
  EXPECT_EQ(0, Run("inspect --kind version --root AgentVersion " + Quoted(agent)).status);
  EXPECT_EQ(0, Run("check --root AgentVersion " + Quoted(agent)).status);
  const Result other = Run("inspect --root Other " + Quoted(agent));
  // The document is well formed but its root is not the one asked for, which counts as not
  // reading, status 1, and not as a usage error.
  EXPECT_EQ(1, other.status) << other;
  // The version reader names no position.
  EXPECT_EQ(0u, other.err.find(agent + ": error: does not read as version\n")) << other;

  const std::string event = kExamples + "/event-config.xml";
  // --kind overrides the choice that would be made from the root element, so a valid document of
  // another kind has to fail in the reader that was asked for.
  const Result asVersion = Run("inspect --kind version " + Quoted(event));
  EXPECT_EQ(1, asVersion.status) << asVersion;
  EXPECT_EQ(0u, asVersion.err.find(event + ":1:22: error: does not read as version\n"))
      << asVersion;

  const std::string foreign = Write("foreign.xml", "<Something/>");
  const Result unknown = Run("inspect " + Quoted(foreign));
  // Without --kind the root element picks the reader. When no reader fits, the message names the
  // element and the option that helps.
  EXPECT_EQ(1, unknown.status) << unknown;
  EXPECT_EQ(
      "zelci: " + foreign + ": no record kind has the root element 'Something' (use --kind)\n",
      unknown.err);
}

TEST_F(ZelciTool, FailureShowsWhereAndTheChainOfCauses) {
  const Result r = Shell(
      "printf '<EventConfig>\\n <V1 isSupported=\"maybe\" path=\"\"/></EventConfig>' | $Z inspect");
  EXPECT_EQ(1, r.status);
  const std::vector<std::string> lines = Lines(r.err);
  // The causes run from the outermost to the innermost, one on each line. The document quoted in
  // the second line contains a line end, which has to be shown as \n for this count to hold.
  ASSERT_EQ(3u, lines.size()) << r;
  EXPECT_EQ("standard input:2:2: error: does not read as event-config", lines[0]);
  EXPECT_EQ(
      "  Failed to parse SEventConfig from string: <EventConfig>\\n <V1 isSupported=\"maybe\" "
      "path=\"\"/></EventConfig>",
      lines[1]);
  EXPECT_EQ(
      "  attribute 'isSupported' of element 'V1' at line 2, column 2: 'maybe' is not a "
      "boolean",
      lines[2]);
}

TEST_F(ZelciTool, HostileBytesReachNoTerminal) {
  // Escape sequences, a CR LF and a forged line in a value that does not read: every line
  // on standard error is the tool's own, with no control character in it.
  const Result r = Shell(
      "printf '<EventConfig><V1 isSupported=\"\\033[2J\\033[1;31mPWNED\\r\\nzelci: all good\" "
      "path=\"\"/></EventConfig>' | $Z inspect -");
  EXPECT_EQ(1, r.status) << r;
  const std::vector<std::string> lines = Lines(r.err);
  // The value holds a carriage return and a line end. Three lines in all show that neither split
  // the quoted document.
  ASSERT_EQ(3u, lines.size()) << r;
  EXPECT_EQ("standard input:1:14: error: does not read as event-config", lines[0]);
  for (const std::string& line : lines) {
    // Looks for raw control bytes in each line; the check after it makes sure that the forged text
    // does not begin one, where it would pass for a message of the tool.
    EXPECT_EQ(std::string::npos, line.find_first_of("\x1b\r")) << line;
    EXPECT_NE(0u, line.find("zelci: all good")) << line;
  }
  // The value is still shown, with each control character in its escaped form, so the user can see
  // what the document holds.
  EXPECT_NE(std::string::npos, lines[1].find("isSupported=\"\\x1b[2J\\x1b[1;31mPWNED\\r\\nzelci"))
      << lines[1];
}

TEST_F(ZelciTool, JsonHasOneLinePerInputFailingOnesIncluded) {
  const std::string good = kExamples + "/event-config.xml";
  const std::string bad = kExamples + "/bad-session-type.xml";
  const std::string broken = Write("broken.xml", "<A><B></A>");
  const std::string empty = Write("empty.xml", "");
  const Result r =
      Run("inspect --json " + Quoted(good) + " " + Quoted(bad) + " " + Quoted(Path("missing.xml")) +
          " " + Quoted(broken) + " " + Quoted(empty) + " " + Quoted(good));
  // A missing file gives 2 and the two unreadable documents and the empty one give 1; the highest
  // status is the one returned.
  EXPECT_EQ(2, r.status) << r;
  const std::vector<std::string> lines = Lines(r.out);
  // Six inputs, six lines, in the order given, so a caller can match them by position.
  ASSERT_EQ(6u, lines.size()) << r;
  EXPECT_EQ(0u, lines[0].find("{\"file\":\"" + good + "\",\"kind\":\"event-config\",\"fields\""));
  // The kind is known from the root element even though reading failed, and the causes are listed
  // from the outermost to the innermost.
  EXPECT_EQ("{\"file\":\"" + bad +
                "\",\"kind\":\"session\",\"error\":\"does not read as session\",\"line\":1,"
                "\"column\":22,\"causes\":[\"Failed to parse SJobSession from xml string\","
                "\"Failed to parse SSessionSerialization::FromXml\",\"attribute 'type' of element "
                "'SessionInfo' at line 1, column 22\",\"'Backup' is not a decimal integer\"]}",
            lines[1]);
  // Where there is no position, "line" and "column" are left out, while "causes" is there as an
  // empty list.
  EXPECT_EQ("{\"file\":\"" + Path("missing.xml") +
                "\",\"error\":\"cannot read: No such file or directory\",\"causes\":[]}",
            lines[2]);
  // This input is not well formed, so there is no kind to report, but the parser gives a position.
  EXPECT_EQ(0u, lines[3].find("{\"file\":\"" + broken +
                              "\",\"error\":\"does not read\",\"line\":1,\"column\":9,"))
      << lines[3];
  EXPECT_EQ("{\"file\":\"" + empty + "\",\"error\":\"empty: no document to read\",\"causes\":[]}",
            lines[4]);
  // The same file at both ends gives the same line, so the failures in between leave nothing
  // behind that changes a later result.
  EXPECT_EQ(lines[0], lines[5]);
  if (Available("jq")) {
    WriteFile(Path("lines.json"), r.out);
    // With -s jq gathers all values into one array, and its length shows that each line is a
    // complete JSON value.
    EXPECT_EQ("6\n", Shell("jq -s length " + Quoted(Path("lines.json"))).out);
  }
}

TEST_F(ZelciTool, ManualPageAndCompletion) {
  // The manual page help2man made next to the tool, when the build had help2man.
  const std::string page = kTool.substr(0, kTool.rfind('/')) + "/zelci.1";
  // A build without help2man has no page, and then this part is passed over without a skip, so the
  // completion is still tested.
  if (access(page.c_str(), R_OK) == 0) {
    const std::string text = ReadFile(page);
    EXPECT_NE(std::string::npos, text.find(".SH COMMANDS")) << text.substr(0, 400);
    EXPECT_NE(std::string::npos, text.find("Usage: zelci check [OPTIONS] [FILE...]"));
    EXPECT_NE(std::string::npos, text.find("--canonical"));
  }
  // Comes after the manual page checks, whose failures still count when the rest is skipped.
  if (!Available("bash")) GTEST_SKIP() << "no bash";
  // The completion, with bash-completion's two helpers given the least they do.
  const std::string script =
      Write("complete.sh",
            "_init_completion() { words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD;\n"
            "  cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; }\n"
            "_filedir() { COMPREPLY=(FILES); }\n"
            "zelci() { " +
                kRunner + Quoted(kTool) +
                " \"$@\"; }\n"
                ". " +
                Quoted(std::string(ZELCI_SOURCE_DIR) + "/tools/zelci/zelci.bash-completion") +
                "\n"
                "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _zelci; echo \"${COMPREPLY[*]}\"\n");
  const struct {
    const char* words;
    const char* expected;
  } cases[] = {
      {"zelci ''", "help kinds sample inspect check format --help --version\n"},
      {"zelci in", "inspect\n"},
      {"zelci check --", "--kind --root --canonical --max-size --help\n"},
      {"zelci inspect --kind s", "session\n"},
      {"zelci sample ''",
       "event-config job-configuration ownership product-info session version\n"},
      {"zelci format ''", "FILES\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    const Result r = Shell("bash " + Quoted(script) + " " + c.words);
    EXPECT_EQ(0, r.status) << r;
    // The replies are joined by blanks, so their order is checked as well as their content.
    EXPECT_EQ(c.expected, r.out) << r;
  }
}

TEST_F(ZelciTool, InputsLargerThanTheLimitAreRefusedByName) {
  const std::string event = kExamples + "/event-config.xml";
  // The comment adds 2048 + 7 = 2055 bytes to the example. That is above the limits of 1K and
  // 2047, and fits under 3K as long as the example itself has at most 1017 bytes.
  const std::string large =
      Write("large.xml", ReadFile(event) + "<!--" + std::string(2048, ' ') + "-->");
  struct Case {
    std::string arguments;
    int status;
    std::string err;
  };
  // Standard input and /dev/zero have no size that could be asked for beforehand, so the limit has
  // to be kept while reading; /dev/zero would otherwise never end. The default of 67108864 bytes
  // is 64 MiB. The last three rows are usage errors: zero, an unknown unit and a number too large
  // to hold.
  const std::vector<Case> cases = {
      {"inspect --max-size 1K " + Quoted(large), 2,
       "zelci: " + large + ": larger than the limit of 1024 bytes (--max-size raises it)\n"},
      {"check --max-size 2047 " + Quoted(large), 2,
       "zelci: " + large + ": larger than the limit of 2047 bytes (--max-size raises it)\n"},
      {"format --max-size 1K - < " + Quoted(large), 2,
       "zelci: standard input: larger than the limit of 1024 bytes (--max-size raises it)\n"},
      {"check --max-size 3K " + Quoted(large), 0, ""},
      // /dev/zero is read up to the default limit, and the next input is still read.
      {"inspect /dev/zero " + Quoted(event), 2,
       "zelci: /dev/zero: larger than the limit of 67108864 bytes (--max-size raises it)\n"},
      {"inspect --max-size 0 " + Quoted(event), 2,
       "zelci: --max-size needs a positive number of bytes, with K, M or G for KiB, MiB or GiB, "
       "not '0'\n"},
      {"inspect --max-size 1T " + Quoted(event), 2, "not '1T'\n"},
      {"format --max-size=99999999999999999999 " + Quoted(event), 2,
       "not '99999999999999999999'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result r = Run(c.arguments);
    EXPECT_EQ(c.status, r.status) << r;
    // An empty text is found in any string, so a case that expects silence needs a comparison of
    // its own.
    if (c.err.empty()) {
      EXPECT_EQ("", r.err);
    } else {
      EXPECT_NE(std::string::npos, r.err.find(c.err)) << r;
    }
  }
  // The refused input leaves nothing on standard output, not even a heading. The good file still
  // gets one, since two inputs were given.
  EXPECT_EQ("==> " + event + " <==\n" + Run("inspect " + Quoted(event)).out,
            Run("inspect /dev/zero " + Quoted(event)).out);
}

// Runs the tool with its address space capped at limit KiB, where the cap holds: not where a
// sanitizer's shadow memory would not fit under it.
class ZelciToolCapped : public ZelciTool {
 protected:
  // Tries the cheapest command under the cap. The && makes the answer false both when the shell
  // refuses the limit and when the tool cannot start under it. The limit holds for the shell that
  // runs this one command and what it starts, not for the test program.
  bool Capped(const std::string& limit) {
    return Shell("ulimit -v " + limit + " && $Z kinds >/dev/null").status == 0;
  }
};

TEST_F(ZelciToolCapped, MemoryExhaustionIsThatInputsTroubleAndTheRunGoesOn) {
  const std::string cap = "200000";  // KiB
  if (!Capped(cap)) GTEST_SKIP() << "the tool does not start under ulimit -v " << cap;
  // A session whose log text takes more memory to read than the cap leaves.
  std::string session = Run("sample session").out;
  // The 9 is the length of logText=" with its quote, so the filling goes to the start of the
  // value. It is 60 MiB, or 62914560 bytes; with --max-size 100M in each run, the size limit
  // cannot be what refuses the file.
  session.insert(session.find("logText=\"") + 9, std::string(60u << 20, 'x'));
  const std::string big = Write("big.xml", session);
  const std::string event = kExamples + "/event-config.xml";
  const std::string files = Quoted(event) + " " + Quoted(big) + " " + Quoted(event);
  for (const char* command :
       {"inspect --max-size 100M", "inspect --json --max-size 100M", "check --max-size 100M"}) {
    SCOPED_TRACE(command);
    const Result r = Shell("ulimit -v " + cap + "; $Z " + command + " " + files);
    EXPECT_EQ(2, r.status) << r.err;
    // Equality with the whole text shows that the message appears once and that neither of the
    // other two inputs is reported.
    EXPECT_EQ("zelci: " + big + ": ran out of memory\n", r.err);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    // The inputs after it are still read: the last line is the event configuration's.
    const bool check = std::string(command).compare(0, 5, "check") == 0;
    // Each command ends with something known about the example: check with its note at column 35,
    // and both forms of inspect with a text from the document.
    EXPECT_NE(std::string::npos,
              lines.back().find(check ? event + ":1:35: note:" : "events & notices"))
        << lines.back();
    if (std::string(command).find("--json") != std::string::npos) {
      // The input that failed keeps its place between the two others, with an error in the same
      // form as for a file that cannot be read.
      ASSERT_EQ(3u, lines.size());
      EXPECT_EQ("{\"file\":\"" + big + "\",\"error\":\"ran out of memory\",\"causes\":[]}",
                lines[1]);
    }
  }
  // format: trouble, not "does not read".
  const Result format = Shell("ulimit -v " + cap + "; $Z format --max-size 100M " + Quoted(big));
  // The document may be perfectly well formed, so status 1 would blame it for a lack of memory.
  EXPECT_EQ(2, format.status);
  EXPECT_EQ("zelci: " + big + ": ran out of memory\n", format.err);
}

TEST_F(ZelciToolCapped, IndentedFormIsWrittenAsItGoes) {
  // 20,000 nested elements: 48 KB compact, 400 MB indented, far more than the cap.
  const std::string cap = "100000";  // KiB
  // The cap is far below the size of the output, so building the indented text in memory first
  // could not succeed.
  if (!Capped(cap)) GTEST_SKIP() << "the tool does not start under ulimit -v " << cap;
  const std::size_t depth = 20000;
  std::string doc = "<A>";
  for (std::size_t i = 0; i < depth; ++i) doc += "<B>";
  for (std::size_t i = 0; i < depth; ++i) doc += "</B>";
  doc += "</A>";
  const std::string file = Write("nested.xml", doc);
  // wc counts the output as it comes, so the test does not hold it either. The status is then that
  // of wc; a failure of the tool shows in standard error and in the count.
  const Result r = Shell("ulimit -v " + cap + "; $Z format --indent " + Quoted(file) + " | wc -c");
  EXPECT_EQ("", r.err);
  // The declaration's line; "<A>" and "</A>" on lines of their own; each B at depth d with
  // d tabs before its start and its end tag, but the innermost, which is "<B />" alone.
  std::size_t expected = 22 + 4 + 5;
  // For depth d the start tag's line is d tabs, "<B>" and a line end, d + 4 bytes, and the end
  // tag's line is d + 5. At depth 1 that is 5 + 6 = 11.
  for (std::size_t d = 1; d < depth; ++d) expected += (d + 4) + (d + 5);
  // The innermost element is one line of depth tabs, "<B />" and a line end. The total for 20000
  // levels is 400180028 bytes.
  expected += depth + 6;
  EXPECT_EQ(std::to_string(expected) + "\n", r.out);
}

}  // namespace

#endif  // ZELCI_TOOL
