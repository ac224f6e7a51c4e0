// Named inputs through the test plug-in: paths in FileMaker's forms, web
// addresses served on loopback, literal text, stored file references, option
// arguments and the setting that forbids local file access.
#include "e2e_support.h"

#include "app/host_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace e2e;

namespace {

// Each test uses its own "inputs/" folder under the profile log folder. TearDown stops any
// loopback server the test started; it has to do so while the session is still up, because
// stopping is itself a plug-in call.
class Inputs : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
    folder = run.env().profileLogFolder() + "inputs/";
    std::filesystem::create_directories(folder + "pics");
  }
  void TearDown() override {
    run.text("PlinthTestStopServer");
    run.session().shutdown();
  }

  // Hides e2e::fileWith with the fixture's folder already supplied.
  std::string fileWith(const std::string &name, const std::string &bytes) { return e2e::fileWith(folder, name, bytes); }

  // The argument goes between quotes without escaping, so it must hold no double quotes or
  // backslashes.
  std::string input(const std::string &argument) { return run.text("PlinthTestInput(\"" + argument + "\")"); }

  PluginRun run{testPlugin()};
  std::string folder;
};

TEST_F(Inputs, PathsInFileMakerFormsAndLiteralText) {
  const std::string path = fileWith("a.txt", "hello");
  // Each answer reads name|size|content type|content. A local file has a null content type, so
  // a.txt gives 5 bytes of "hello".
  EXPECT_EQ(input("filewin:" + path), "a.txt|5|null|hello");
  EXPECT_EQ(input(path), "a.txt|5|null|hello");
  // file: texts are stored file references; their %20 stands for a space.
  EXPECT_EQ(input("file:" + path), "a.txt|5|null|hello");
  fileWith("b c.txt", "spaced");
  // "b%20c.txt" reads the file named "b c.txt".
  EXPECT_EQ(input("file:" + folder + "b%20c.txt"), "b c.txt|6|null|spaced");
  // Text that is no reference becomes a text file named param.txt. The ¶ turns into a return, so
  // "one\rtwo" is 7 bytes.
  EXPECT_EQ(input("one¶two"), "param.txt|7|text/plain|one\rtwo");
  // Empty text gives null rather than an error.
  EXPECT_EQ(run.text("PlinthTestInput(\"\")"), "null");
  EXPECT_EQ(run.text("PlinthTestOpen(\"filewin:\")"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"), "Invalid data parameter supplied");
  FMError error = 0;
  run.text("PlinthTestInput(\"filewin:\")", &error);
  EXPECT_EQ(error, -1) << "a failed conversion fails the call";
}

TEST_F(Inputs, FileTextsWithUrlCharactersNameTheirFileLiterally) {
  // Only a file named "a" sits where a name cut at # or ? would point. A wrong reading would give
  // "wrong file" instead of "right".
  fileWith("a", "wrong file");
  for (const std::string name : {"a#b.txt", "a?b.txt", "100% done.txt"}) {
    fileWith(name, "right");
    EXPECT_EQ(input("file:" + folder + name), name + "|5|null|right") << name;
  }
  // An empty size part is no size; the path on the next line still counts.
  EXPECT_EQ(input("size:,¶image:" + folder + "a#b.txt"), "a#b.txt|5|null|right");
}

TEST_F(Inputs, ContainersAndStoredReferencesResolveAgainstTheDatabase) {
  const std::string path = fileWith("doc.txt", "stored");
  EXPECT_EQ(run.text("PlinthTestInput(Container(\"" + path + "\"))"), "doc.txt|6|null|stored");
  fileWith("pics/x.jpg", "jpeg bytes");
  // With the database's path at <folder>db.fmp12, "pics/x.jpg" resolves inside the test folder.
  // The 10 in the answer is the byte count of "jpeg bytes", not the width.
  fmhost::HostState::instance().setGetValue("FilePath", "file:" + folder + "db.fmp12");
  EXPECT_EQ(input("size:10,20¶image:pics/x.jpg"), "x.jpg|10|null|jpeg bytes");
  // A relative reference to a missing file fails with "File not found".
  EXPECT_EQ(run.text("PlinthTestOpen(\"size:10,20¶image:pics/missing.jpg\")"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"), "File not found");
}

TEST_F(Inputs, WebAddressesAreFetchedAndNamed) {
  const std::string base = run.text("PlinthTestStartServer");
  ASSERT_TRUE(base.starts_with("http://127.0.0.1:")) << base;
  // The name keeps its %20 encoding; "%PDF-1.4 test" is 13 bytes.
  EXPECT_EQ(input(base + "/docs/a b.pdf"), "a%20b.pdf|13|application/pdf|%PDF-1.4 test");
  // The name comes from the server's answer, not from the path's last part "x".
  EXPECT_EQ(input(base + "/named/x"), "report 2.txt|9|text/plain|named doc");
  // An address ending in "/" is named index.html.
  EXPECT_EQ(input(base + "/site/"), "index.html|9|text/html; charset=UTF-8|<p>hi</p>");
  // The server's request log below shows that this address was requested with RawData in place of
  // Files.
  EXPECT_EQ(input(base + "/docs/Stowhall/Files/c.pdf"), "c.pdf|13|application/pdf|%PDF-1.4 test");
  fmhost::Evaluation named = run.session().evaluate("PlinthTestContainerFromUrl(\"" + base + "/named/x\")");
  ASSERT_EQ(named.error, 0);
  EXPECT_EQ(named.value.asText().toUtf8(), "report 2.txt");
  // The container's text is the file name, and its FILE stream holds the 9 downloaded bytes.
  EXPECT_EQ(named.value.container().find(fmhost::QuadChar::fromString("FILE"))->bytes.size(), 9u);
  EXPECT_EQ(run.text("PlinthTestServerRequests"),
            "/docs/a%20b.pdf /named/x /site/ /docs/Stowhall/RawData/c.pdf /named/x");
}

TEST_F(Inputs, DownloadsThatEndEarlyOrStopAnsweringFailWithAClearMessage) {
  const std::string base = run.text("PlinthTestStartFaultyServer");
  ASSERT_TRUE(base.starts_with("http://127.0.0.1:")) << base;
  // Sets a 400 ms limit per read and a 1000 ms limit on the whole download; both are cleared with
  // empty values at the end.
  ASSERT_EQ(run.text("PlinthTestSetProperty(\"com.kivro.plinth.readTimeoutMillis\"; \"400\")"), "ok");
  ASSERT_EQ(run.text("PlinthTestSetProperty(\"com.kivro.plinth.downloadLimitMillis\"; \"1000\")"), "ok");
  // Each failing call, paired with the exact last error it must leave: a short body, a stall
  // partway through the body, and no answer at all.
  const struct {
    std::string call;
    std::string message;
  } cases[] = {
      {"PlinthTestOpen(\"" + base + "/short/a.pdf\")",
       "The download from " + base + "/short/a.pdf ended after 5 of its declared 20 bytes"},
      {"PlinthTestContainerFromUrl(\"" + base + "/short/a.pdf\")",
       "The download from " + base + "/short/a.pdf ended after 5 of its declared 20 bytes"},
      {"PlinthTestOpen(\"" + base + "/stall/a.pdf\")",
       "The download from " + base + "/stall/a.pdf stopped for more than 400 ms after 5 of its declared 20 bytes"},
      {"PlinthTestOpen(\"" + base + "/silent/a.pdf\")", "No answer from " + base + "/silent/a.pdf within 400 ms"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(run.text(c.call), "ERROR") << c.call;
    EXPECT_EQ(run.text("PlinthTestLastError"), c.message) << c.call;
  }
  // A byte every 200 ms keeps each read in time; the whole download's limit still ends it.
  EXPECT_EQ(run.text("PlinthTestOpen(\"" + base + "/trickle/a.pdf\")"), "ERROR");
  const std::string trickled = run.text("PlinthTestLastError");
  const std::string prefix = "The download from " + base + "/trickle/a.pdf did not finish within 1 second (received ";
  EXPECT_TRUE(trickled.starts_with(prefix)) << trickled;
  EXPECT_TRUE(trickled.ends_with(" bytes); the limit is the setting com.kivro.plinth.downloadLimitMillis")) << trickled;
  // Empty values clear both settings again.
  run.text("PlinthTestSetProperty(\"com.kivro.plinth.readTimeoutMillis\"; \"\")");
  run.text("PlinthTestSetProperty(\"com.kivro.plinth.downloadLimitMillis\"; \"\")");
}

TEST_F(Inputs, OptionArgumentsBecomeBothMaps) {
  // The map also holds a lower-cased copy of each key, as "flatten" shows. In "a b=c" the key ends
  // at the space, giving a=b=c. The bracketed list keeps the given order and case.
  EXPECT_EQ(run.text("PlinthTestOptions(\"Flatten=true\"; \"width=7\"; \"a b=c\")"),
            "{Flatten=true, a=b=c, flatten=true, width=7} [Flatten=true, width=7, a=b=c]");
  // The list holds only a=2: the later "a" replaces "A", and "b", which has no value, is not
  // listed.
  EXPECT_TRUE(run.text("PlinthTestOptions(\"A=1\"; \"a=2\"; \"b\")").ends_with(" [a=2]"));
  // "x:y" uses a colon as separator, and "key=" stays in the map with an empty value.
  EXPECT_EQ(run.text("PlinthTestOptions(\"key=\"; \"x:y\")"), "{key=, x=y} [x=y]") << "empty values are omitted";
}

TEST_F(Inputs, ForbiddenLocalAccessRefusesPathsButNotWebOrTemporaryFiles) {
  const std::string path = fileWith("secret.txt", "secret");
  const std::string base = run.text("PlinthTestStartServer");
  ASSERT_EQ(run.text("PlinthTestSetProperty(\"com.kivro.plinth.preventLocalFileAccess\"; \"true\")"), "ok");
  const std::string refusal = "Local file access is not available due to security restrictions on this server.";
  // Three local forms are refused: a plain path, a file: reference and a sized file reference.
  for (const std::string &argument : {"\"" + path + "\"", "\"file:" + path + "\"", "\"size:1,1¶file:" + path + "\""}) {
    EXPECT_EQ(run.text("PlinthTestOpen(" + argument + ")"), "ERROR") << argument;
    EXPECT_EQ(run.text("PlinthTestLastError"), refusal);
  }
  EXPECT_EQ(run.text("PlinthTestOpen(\"" + base + "/site/\")"), "index.html|9|text/html; charset=UTF-8|<p>hi</p>");
  EXPECT_EQ(run.text("PlinthTestOpen(Container(\"" + path + "\"))"), "secret.txt|6|null|secret")
      << "a stored container is not local access";
  EXPECT_EQ(run.text("PlinthTestOpen(\"literal¶text\")"), "param.txt|12|text/plain|literal\rtext");
  EXPECT_EQ(run.text("PlinthTestCheckWrite(\"/tmp/out.docx\")"), "allowed");
  // Writes are checked after normalising: /tmp/../etc/x leaves /tmp, and /tmpx/y only shares its
  // prefix with /tmp.
  for (const char *outside : {"/tmp/../etc/x", "/tmpx/y", "/etc/x"}) {
    EXPECT_EQ(run.text(std::string("PlinthTestCheckWrite(\"") + outside + "\")"), "ERROR") << outside;
  }
  // Clearing the setting lets both reading and writing local paths through again.
  run.text("PlinthTestSetProperty(\"com.kivro.plinth.preventLocalFileAccess\"; \"\")");
  EXPECT_EQ(run.text("PlinthTestOpen(\"" + path + "\")"), "secret.txt|6|null|secret");
  EXPECT_EQ(run.text("PlinthTestCheckWrite(\"/etc/x\")"), "allowed");
}

} // namespace
