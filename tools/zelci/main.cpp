// zelci: writes representative documents of the library's record kinds, and reads documents
// through the records' own readers to show what they hold, whether they read and what a round
// trip would not keep, and how they look compact or indented. The command line is CLI11's,
// its errors and help in the tool's own words and width (usage.cpp).
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "exc/exc.h"
#include "tool.h"
#include "usage.h"
#include "zelci.h"
#include "zelclientinteractionlib/export.h"

namespace {

// "zelci (libZelClientInteractionLib) 1.0.0": the library's version, from its one place.
std::string VersionText() {
  // The three numbers are integer macros turned to text at run time, so raising the library's
  // version changes this output without an edit here.
  return "zelci (libZelClientInteractionLib) " +
         std::to_string(ZELCLIENTINTERACTIONLIB_VERSION_MAJOR) + "." +
         std::to_string(ZELCLIENTINTERACTIONLIB_VERSION_MINOR) + "." +
         std::to_string(ZELCLIENTINTERACTIONLIB_VERSION_PATCH);
}

// Shared text, kept apart from the command definitions. The line breaks are placed by hand, so an
// edit should keep the lines at a similar width.
const char* const kJsonForm =
    "--json prints one JSON object per input, on a line of its own: {\"kind\": ...,\n"
    "\"fields\": {...}} and an array per table (a job's \"filters\"); with several FILEs\n"
    "each object starts with \"file\", the argument as given. An input that fails gets\n"
    "its line too: {\"error\": ..., \"line\": L, \"column\": C, \"causes\": [...]} (\"kind\",\n"
    "\"line\" and \"column\" when known). A text that is valid UTF-8 is a JSON string; a\n"
    "text that is not is an object {\"base64\": \"...\"} holding its exact bytes in\n"
    "padded base64 (RFC 4648), which Python's base64.b64decode and jq's @base64d\n"
    "decode.\n";

// The exit status 2 of the commands that read documents.
const char* const kTroubleStatus =
    "2 trouble: an input cannot be read, is larger than --max-size (64M unless told)\n"
    "or runs out of memory (the other inputs are still read), output fails, or a\n"
    "usage error.";

// Builds the list from the registered kinds, so a newly registered kind appears in the help
// without a change here.
std::string KindList() {
  std::string out = "Kinds:\n";
  for (const zelci::RecordKind& kind : zelci::Kinds()) {
    std::string name = kind.name;
    // Pads the name to a column of 20: "session" has 7 letters and gets 13 spaces,
    // "job-configuration" has 17 and gets 3. resize also cuts, so a name of more than 20 letters
    // would lose its end, and one of exactly 20 would touch the summary.
    name.resize(20, ' ');
    out += "  " + name + kind.summary + "\n";
  }
  return out;
}

using zelci::UsageError;

// The kind of that name, or a usage error.
const zelci::RecordKind& KindNamed(const std::string& name) {
  // FindKind answers null for a name it does not know. That is turned into an error here, so
  // callers can use the returned reference without a check.
  const zelci::RecordKind* kind = zelci::FindKind(name);
  if (!kind) {
    throw UsageError("unknown kind " + exc::QuoteForMessage(name) + " ('zelci kinds' lists them)");
  }
  return *kind;
}

// The options that select and read a record document (inspect, check).
struct DocumentArguments {
  // CLI11 writes into these strings while it parses, so the object has to stay in place from
  // AddDocumentArguments until the command has run.
  std::string kind;
  std::string root;
  std::string maxSize;
  std::vector<std::string> files;
  // Set by AddDocumentArguments and not initialised before that. It is kept because the root
  // string alone cannot tell an option that was not given from one given an empty value.
  CLI::Option* rootOption;
};

// --max-size, the limit on what one input may hold.
void AddMaxSize(CLI::App& command, std::string& size) {
  // Binds the option to the caller's string by reference. The size stays text at this stage, so
  // that MaxSize can word the error itself.
  command
      .add_option("--max-size", size,
                  "refuse an input of more than SIZE bytes (K, M, G: KiB, MiB, GiB; "
                  "default 64M)")
      ->type_name("SIZE");
}

// The limit that --max-size gives, or the default.
std::size_t MaxSize(const std::string& text) {
  // The string stays empty when the option is absent, so empty stands for the default.
  if (text.empty()) return zelci::kDefaultMaxSize;
  std::size_t size = 0;
  // ParseSize takes digits and at most one unit letter: "64M" becomes 64 shifted left by 20 bits,
  // 67108864 bytes. It refuses 0, a lower-case unit, anything after the unit, and a value that
  // does not fit in size_t.
  if (!zelci::ParseSize(text, size)) {
    throw UsageError(
        "--max-size needs a positive number of bytes, with K, M or G for KiB, "
        "MiB or GiB, not " +
        exc::QuoteForMessage(text));
  }
  return size;
}

// Gives inspect and check the same options, each with its own arguments object, so the two
// commands do not write into each other's values.
void AddDocumentArguments(CLI::App& command, DocumentArguments& arguments) {
  command.add_option("FILE", arguments.files, "documents to read; '-' or none: standard input")
      ->type_name("");
  command
      .add_option("--kind", arguments.kind,
                  "read every document as KIND instead of finding its kind by the root "
                  "element")
      ->type_name("KIND");
  // The returned handle is saved for CheckRootForKind, which asks it whether the option was given.
  arguments.rootOption =
      command
          .add_option("--root", arguments.root,
                      "the root element a version document must have (default: any root)")
          ->type_name("NAME");
  AddMaxSize(command, arguments.maxSize);
}

// --root applies to version documents only: refused with any other --kind.
void CheckRootForKind(const CLI::Option* rootOption, const std::string& kind) {
  // An empty kind passes, because the kind is then found from each document and is not known yet.
  if (rootOption->count() > 0 && !kind.empty() && kind != "version") {
    throw UsageError("--root applies only to version documents, not to " + kind);
  }
  // An empty root means "any root" to the version reader, so an empty name given on purpose would
  // act as if the option were absent. It is refused instead.
  if (rootOption->count() > 0 && rootOption->as<std::string>().empty()) {
    throw UsageError("--root needs an element name");
  }
}

// Checks the parsed arguments and converts them for the commands. It also changes its argument: an
// empty file list becomes one entry for standard input, so call it before passing the files on.
zelci::DocumentOptions ToDocumentOptions(DocumentArguments& arguments) {
  CheckRootForKind(arguments.rootOption, arguments.kind);
  if (arguments.files.empty()) arguments.files.push_back(zelci::kStdinArgument);
  std::size_t stdinCount = 0;
  // The comparison adds 1 for each argument that names standard input and 0 for the others.
  for (const std::string& file : arguments.files) stdinCount += file == zelci::kStdinArgument;
  // The first read would take everything up to the end of the stream and leave nothing for the
  // second.
  if (stdinCount > 1) throw UsageError("standard input ('-') can be read only once");
  zelci::DocumentOptions options;
  // Null tells the commands to find the kind for each document. Otherwise this points at the entry
  // KindNamed returned, not at a copy.
  options.kind = arguments.kind.empty() ? nullptr : &KindNamed(arguments.kind);
  options.record.root = arguments.root;
  options.maxSize = MaxSize(arguments.maxSize);
  return options;
}

// Output goes through a buffer; a write error (a full disk, a closed pipe) shows at the
// latest when it is flushed. The commands stop writing at the first error, so errno still
// tells its cause when the stream failed before.
int FinishOutput(int status) {
  // Only a stream that is still good is flushed. Clearing errno first makes sure that a cause
  // reported below comes from this flush, not from some earlier call that failed.
  if (std::cout) {
    errno = 0;
    std::cout.flush();
  }
  // Tested a second time because the flush above can itself fail; this one branch covers both
  // early and late errors.
  if (!std::cout) {
    std::cerr << "zelci: cannot write to standard output"
              << (errno ? std::string(": ") + std::strerror(errno) : std::string()) << '\n';
    // Replaces the command's own status: a check that found a bad document would return 1, but if
    // its output was lost the result is trouble.
    return zelci::kExitTrouble;
  }
  return status;
}

// Defines the whole command line, parses it and runs the one command chosen. The variables
// declared along the way are bound to options by reference and get their values only in app.parse.
int Run(int argc, char** argv) {
  CLI::App app(
      "Writes sample documents of the library's record kinds (sample); reads documents\n"
      "through the records' own readers to show what they hold (inspect), and whether\n"
      "they read and what a round trip would not keep (check); re-writes documents\n"
      "compact or indented (format).",
      "zelci");
  app.set_version_flag("--version", VersionText(), "print the tool's and the library's version");
  app.set_help_flag("-h,--help", "print this help");
  // Zero commands are let through by the parser, so that the branch at the end of the chain below
  // can report the missing one in the tool's own words.
  app.require_subcommand(0, 1);

  std::string helpTopic;
  CLI::App* help = app.add_subcommand("help", "print the help of COMMAND, or this help");
  help->add_option("COMMAND", helpTopic, "a command")->type_name("");

  CLI::App* kinds = app.add_subcommand("kinds", "list the record kinds, one per line");
  // The kinds are read when the help is set up, so they must be registered before Run starts; the
  // static objects in the kind sources are built at program start.
  kinds->footer(KindList());

  std::string sampleKind;
  std::string sampleRoot;
  CLI::App* sample =
      app.add_subcommand("sample", "write a representative document of KIND to standard output");
  sample->add_option("KIND", sampleKind, "the record kind (see 'zelci kinds')")
      ->required()
      ->type_name("");
  // Kept for the same check that inspect and check make, since an empty sampleRoot cannot show
  // whether the option was given.
  CLI::Option* sampleRootOption =
      sample
          ->add_option("--root", sampleRoot,
                       "the root element of a version document (default: Version)")
          ->type_name("NAME");
  sample->footer(KindList() +
                 "\nExit status: 0 done; 1 the sample cannot be written; 2 trouble (output\n"
                 "fails, usage error).");

  // Flags start as false and stay so unless they appear on the command line.
  bool json = false;
  DocumentArguments inspectArguments;
  CLI::App* inspect = app.add_subcommand(
      "inspect", "read documents with their records' readers and print what they hold");
  AddDocumentArguments(*inspect, inspectArguments);
  inspect->add_flag("--json", json, "print JSON instead of a table");
  inspect->footer(
      "A document's kind is found by its root element; a version document, whose root\n"
      "is the writer's choice, by its VersionStr attribute (or the root that --root\n"
      "names). With several FILEs, each table is headed by a line '==> FILE <==' and\n"
      "set apart from the one before by an empty line.\n\n"
      "A document that does not read gets a message on standard error,\n"
      "FILE:LINE:COLUMN: error: ... where the reader names a position, with the chain\n"
      "of causes under it, each cut to its first 200 bytes; the other documents are\n"
      "still read. Input that the tool prints in a message or table is escaped (\\\\,\n"
      "\\n, \\xNN, \\uNNNN), so that no input can break a line or move the cursor.\n\n" +
      std::string(kJsonForm) + "\nExit status: 0 every document read; 1 one did not;\n" +
      kTroubleStatus);

  DocumentArguments checkArguments;
  bool canonical = false;
  CLI::App* check = app.add_subcommand(
      "check", "say whether documents read as their records, and what a round trip loses");
  AddDocumentArguments(*check, checkArguments);
  check->add_flag("--canonical", canonical,
                  "fail a document that is not exactly the text the writer gives");
  check->footer(
      "Each document is read with its record's reader: the verdict, on a line of its\n"
      "own, is 'FILE: reads as KIND' or a message on standard error. Under it, one\n"
      "line 'FILE:LINE:COLUMN: note: ...' for each thing that a round trip through the\n"
      "record would not keep: attributes and elements the record does not read, values\n"
      "it does not keep (a session's stateChanged, a job's isEncrypted that disagrees\n"
      "with its jobKeyId), comments and processing instructions, forms the reader\n"
      "takes but the writer does not write (leading zeros, GUIDs in braces, 1/0 for\n"
      "booleans, single quotes, spacing, references), and characters that strict XML\n"
      "1.0 parsers refuse the document for (C0 controls but tab, LF and CR, U+FFFE,\n"
      "U+FFFF, bytes that are not UTF-8). Notes do not fail the check. One final line\n"
      "end of the file is not counted: the writer writes none.\n\n"
      "--canonical fails a document that is not exactly the writer's text, and shows\n"
      "where the two first differ: an excerpt of each (quoted, escaped; \xe2\x80\xa6 where the\n"
      "text goes on, (end) where it ends).\n\n"
      "Exit status: 0 every document reads (and, with --canonical, is the writer's\n"
      "text); 1 one does not;\n" +
      std::string(kTroubleStatus));

  bool indent = false;
  // Starts out as standard input, so leaving out FILE needs no special case later. This command
  // takes a single document, so there is no list to fill.
  std::string formatFile = zelci::kStdinArgument;
  CLI::App* format =
      app.add_subcommand("format", "re-write a document compact (default) or indented");
  format->add_option("FILE", formatFile, "the document; '-' or none: standard input")
      ->type_name("");
  format->add_flag("--indent", indent, "indent with tabs, one element per line");
  std::string formatMaxSize;
  AddMaxSize(*format, formatMaxSize);
  format->footer(
      "The document is parsed and written again by the XML component, not by a record:\n"
      "any well-formed document is taken, its elements, attributes and texts kept;\n"
      "comments, processing instructions and white space between elements are dropped.\n"
      "The compact form is the one the records' writers give; the indented form is\n"
      "written as it goes, so its size (which grows with the square of the nesting)\n"
      "takes no memory.\n\n"
      "Exit status: 0 done; 1 the document does not read;\n" +
      std::string(kTroubleStatus));
  app.footer(KindList() +
             "\nExit status: 0 done; 1 a document does not read (or, for check --canonical, is\n"
             "not the writer's text);\n" +
             kTroubleStatus +
             "\n'zelci help COMMAND' or 'zelci COMMAND --help' prints a command's help.");

  // Without arguments the help goes to standard error with a usage status, so a script does not
  // mistake it for output. The return also guarantees that argv[1] exists for the code below.
  if (argc < 2) {
    std::cerr << zelci::WrapHelp(app.help());
    return zelci::kExitUsage;
  }
  try {
    // Works on the raw arguments, ahead of CLI11, which would accept a value attached to a flag,
    // as in --json=false. A new flag that takes no value belongs in this list too.
    zelci::RefuseFlagValues(argc, argv,
                            {"--help", "--version", "--json", "--indent", "--canonical"});
    // A first word that is neither an option nor a command is an unknown command.
    const std::string first = argv[1];
    // An empty first argument is covered: first[0] is then the null character, not a dash, so it
    // is reported as an unknown command.
    if (first[0] != '-' &&
        app.get_subcommands([&](CLI::App* c) { return c->get_name() == first; }).empty()) {
      throw UsageError("unknown command " + exc::QuoteForMessage(first));
    }
    // From here on the bound variables hold the user's values. Requests for help or the version
    // also leave this call as exceptions and are handled in the first catch block.
    app.parse(argc, argv);
    if (help->parsed()) {
      if (helpTopic.empty()) {
        // Calls the formatter directly because app.help() passes the request on to the parsed
        // command, which here is help itself, and would print that command's page instead of the
        // general one.
        std::cout << zelci::WrapHelp(
            app.get_formatter()->make_help(&app, "zelci", CLI::AppFormatMode::Normal));
      } else {
        // With a filter, get_subcommands searches all defined commands and not just the parsed
        // ones, so a topic is found although it was not run.
        const std::vector<CLI::App*> commands =
            app.get_subcommands([&](CLI::App* c) { return c->get_name() == helpTopic; });
        if (commands.empty()) {
          throw UsageError("unknown command " + exc::QuoteForMessage(helpTopic));
        }
        // The argument is the prefix for the usage line, so that it reads "zelci inspect" and not
        // just "inspect".
        std::cout << zelci::WrapHelp(commands.front()->help("zelci"));
      }
    } else if (kinds->parsed()) {
      // Prints bare names without the summaries, one per line, which suits use in scripts. Like
      // help, this branch goes on to the FinishOutput call at the end of Run.
      for (const zelci::RecordKind& kind : zelci::Kinds()) std::cout << kind.name << '\n';
    } else if (sample->parsed()) {
      CheckRootForKind(sampleRootOption, sampleKind);
      zelci::Options options;
      options.root = sampleRoot;
      // The command's status passes through FinishOutput, so a failed write is noticed even when
      // the command itself succeeded.
      return FinishOutput(zelci::Sample(KindNamed(sampleKind), options));
    } else if (inspect->parsed()) {
      // Has to stay a statement of its own ahead of the next line, because it may add standard
      // input to the file list that Inspect then receives.
      const zelci::DocumentOptions options = ToDocumentOptions(inspectArguments);
      return FinishOutput(zelci::Inspect(inspectArguments.files, options, json));
    } else if (check->parsed()) {
      const zelci::DocumentOptions options = ToDocumentOptions(checkArguments);
      return FinishOutput(zelci::Check(checkArguments.files, options, canonical));
    } else if (format->parsed()) {
      // No kind or root is looked up here: this command works on any well-formed document and
      // needs just the size limit.
      return FinishOutput(zelci::Format(formatFile, indent, MaxSize(formatMaxSize)));
    } else {
      throw UsageError("a command is required");
    }
  } catch (const CLI::ParseError& e) {
    // CLI11 signals --help by throwing a type derived from ParseError, so it has to be told apart
    // from real errors before any message is printed.
    if (dynamic_cast<const CLI::CallForHelp*>(&e) != nullptr) {
      // Here the hand-over to the parsed command is wanted: 'zelci check --help' prints the page
      // of check, and 'zelci --help' the general one.
      std::cout << zelci::WrapHelp(app.help());
      return FinishOutput(0);
    }
    if (dynamic_cast<const CLI::CallForVersion*>(&e) != nullptr) {
      std::cout << VersionText() << '\n';
      return FinishOutput(0);
    }
    // The command the error is about: the one parsed, or the first word when it names one.
    std::string command = "zelci";
    // Without a filter, get_subcommands returns the commands that were parsed, so an error after
    // 'zelci check' gives the hint 'zelci check --help'.
    for (const CLI::App* c : app.get_subcommands()) {
      if (c != help) command += " " + c->get_name();
    }
    const std::string first = argv[1];
    // Covers errors raised before parsing got as far as the command: no command counts as parsed
    // then, but the first word may still name one. The word is added only if it matches a defined
    // command, so the hint does not suggest a command that does not exist.
    if (command == "zelci" && first != "help" &&
        !app.get_subcommands([&](CLI::App* c) { return c->get_name() == first; }).empty()) {
      command += " " + first;
    }
    std::cerr << "zelci: " << zelci::UsageMessage(e) << "\ntry '" << command << " --help'\n";
    return zelci::kExitUsage;
  }
  return FinishOutput(0);
}

}  // namespace

// Turns an exception that leaves Run into a message and an exit status. One that escaped main
// would end the program through std::terminate.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    // Nothing should get here; if it does, it is reported, not an abort.
    std::cerr << "zelci: " << zelci::Shorten(e.what()) << '\n';
    return zelci::kExitTrouble;
  } catch (...) {
    // Reached for thrown values not derived from std::exception, which carry no message that could
    // be shown.
    std::cerr << "zelci: unknown exception\n";
    return zelci::kExitTrouble;
  }
}
