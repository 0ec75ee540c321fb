// How long the XML component's documents live: exactly as long as their last handle, whether
// the process has run one thread only (the counts then change without locked instructions),
// has run others, or is a child forked from a process that had. Each case runs in a process
// of its own (CTest runs every test so), so the thread history of each is its own.
//
// The documents' own memory is counted here: this program replaces the global operator new
// and delete, which the component allocates its documents with, and counts the blocks alive.
// A document kept too long shows as a block left over; one freed too early shows as another
// document taking its place, read through the old handle.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "xmlpp/xmlpp.h"

namespace {
std::atomic<long> gBlocks(0);
}  // namespace

void* operator new(std::size_t size) {
  void* const p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  gBlocks.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  gBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using xmlpp::CXmlDocument;
using xmlpp::CXmlNode;

const char kText[] = "<?xml version=\"1.0\"?><Doc v=\"kept\"><Child w=\"1\"/></Doc>";
const char kOther[] = "<?xml version=\"1.0\"?><Other v=\"other\"><Child w=\"2\"/></Other>";

// Documents of the same size as kText, made and dropped to take the memory of a document
// freed too early, so that reading the old one through its handle shows the other one.
void Churn() {
  for (int i = 0; i < 8; ++i) {
    const CXmlDocument other = CXmlDocument::Unserialize(kOther);
    EXPECT_EQ(other.GetRootNode().GetAttribute("v"), "other");
  }
}

// The life of documents through every kind of handle; returns the failures found as text
// (empty when none), so that a forked child can report them by its exit status.
std::string Lifetimes() {
  std::string failures;
  const auto expect = [&failures](bool ok, const char* what) {
    if (!ok) failures += std::string(what) + "; ";
  };
  const long before = gBlocks.load();
  {
    // A handle assigned to itself while it is the last one keeps its document.
    CXmlDocument doc = CXmlDocument::Unserialize(kText);
    CXmlDocument& same = doc;
    doc = same;
    Churn();
    expect(doc.Serialize(false) == kText, "self-assignment of the last handle");
    // A node, the last handle of its document, assigned to itself.
    CXmlNode child = CXmlDocument::Unserialize(kText).GetRootNode().GetFirstChildNode("Child");
    CXmlNode& sameChild = child;
    child = sameChild;
    Churn();
    expect(child.GetAttribute("w") == "1", "self-assignment of a node, the last handle");
  }
  {
    // Copies, moves and assignments: the document stays while any of them holds it.
    CXmlDocument* first = new CXmlDocument(CXmlDocument::Unserialize(kText));
    CXmlDocument copy(*first);
    CXmlNode root = first->GetRootNode();
    delete first;
    CXmlDocument moved(std::move(copy));
    CXmlDocument assigned = CXmlDocument::CreateNew();
    assigned = moved;
    moved = CXmlDocument::CreateNew();
    Churn();
    expect(assigned.Serialize(false) == kText, "a copy assigned after the first handle went");
    assigned = CXmlDocument::CreateNew();
    Churn();
    expect(root.GetAttribute("v") == "kept", "a node as the last handle");
  }
  expect(gBlocks.load() == before, "documents left after their last handle went");
  {
    // Handles released by other threads free the document with the last one.
    const long start = gBlocks.load();
    CXmlDocument doc = CXmlDocument::Unserialize(kText);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([doc] {
        for (int i = 0; i < 1000; ++i) {
          CXmlNode node = doc.GetRootNode();
          CXmlDocument again = doc;
          (void)node;
        }
      });
    }
    for (std::thread& t : threads) t.join();
    threads.clear();
    std::vector<std::thread>().swap(threads);
    expect(doc.GetRootNode().GetAttribute("v") == "kept", "a document handed to threads");
    doc = CXmlDocument::CreateNew();
    expect(gBlocks.load() == start + 1, "a document released by threads and its last handle");
  }
  expect(gBlocks.load() == before, "documents left after threads released them");
  return failures;
}

TEST(XmlLifetime, DocumentsLiveAsLongAsTheirLastHandleInASingleThread) {
  // Nothing but what Lifetimes starts has run another thread: the plain counts serve until
  // its own threads start.
  EXPECT_EQ(Lifetimes(), "");
}

TEST(XmlLifetime, DocumentsLiveAsLongAsTheirLastHandleOnceAThreadHasRun) {
  std::thread([] {}).join();
  EXPECT_EQ(Lifetimes(), "");
}

// In a child forked from a process that has run threads, documents made before the fork, and
// new ones, live as long as their handles too.
TEST(XmlLifetime, DocumentsLiveAsLongAsTheirLastHandleInAForkedChild) {
  std::thread([] {}).join();
  CXmlDocument before = CXmlDocument::Unserialize(kText);
  CXmlNode root = before.GetRootNode();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string failures;
    {
      const long blocks = gBlocks.load();
      before = CXmlDocument::CreateNew();
      Churn();
      if (root.GetAttribute("v") != "kept") failures += "a document made before the fork; ";
      if (gBlocks.load() != blocks + 1) failures += "blocks after replacing a handle; ";
    }
    failures += Lifetimes();
    if (!failures.empty()) std::fprintf(stderr, "in the child: %s\n", failures.c_str());
    _exit(failures.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's failures above";
  EXPECT_EQ(root.GetAttribute("v"), "kept");
}

}  // namespace
