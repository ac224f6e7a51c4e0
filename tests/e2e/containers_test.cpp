// Containers through the test plug-in: building them with their companion
// streams, reading streams and file names of container arguments, and the
// file-name stream shared with the stand-in.
#include "e2e_support.h"

#include "objects/utf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace e2e;

namespace {

class Containers : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(run.session().init(1), kCurrentExtnVersion); }
  void TearDown() override { run.session().shutdown(); }

  // A file of the given bytes in this run's own folder.
  std::string fileWith(const std::string &name, const std::string &bytes) {
    return e2e::fileWith(run.env().profileLogFolder(), name, bytes);
  }

  static std::set<std::string> streamTypes(const fmhost::Data &value) {
    std::set<std::string> types;
    for (const auto &stream : value.container().streams()) types.insert(stream.type.toString());
    return types;
  }

  PluginRun run{testPlugin()};
};

TEST_F(Containers, ImagesGetSizeAndPreviewDocumentsOneFileStream) {
  fmhost::Evaluation png = run.session().evaluate("PlinthTestBuildContainer(\"png\"; \"x.png\")");
  ASSERT_EQ(png.error, 0);
  EXPECT_EQ(streamTypes(png.value), (std::set<std::string>{"PNGf", "JPEG", "SIZE", "FNAM"}));
  EXPECT_EQ(png.value.container().count(), 4);
  const auto *size = png.value.container().find(fmhost::QuadChar::fromString("SIZE"));
  ASSERT_TRUE(size);
  EXPECT_EQ(size->bytes, (std::vector<uint8_t>{0, 4, 0, 3}));
  const auto *preview = png.value.container().find(fmhost::QuadChar::fromString("JPEG"));
  ASSERT_TRUE(preview && preview->bytes.size() > 2);
  EXPECT_EQ(preview->bytes[0], 0xFF);
  EXPECT_EQ(preview->bytes[1], 0xD8);
  const std::string described = run.text("PlinthTestContainerRoundTrip(\"png\"; \"x.png\")");
  EXPECT_TRUE(described.ends_with("] best=PNGf name=x.png size=4x3")) << described;

  fmhost::Evaluation docx = run.session().evaluate("PlinthTestBuildContainer(\"bytes\"; \"report.docx\")");
  EXPECT_EQ(streamTypes(docx.value), (std::set<std::string>{"FILE", "FNAM"}));
  EXPECT_EQ(docx.value.asText().toUtf8(), "report.docx") << "the stand-in reads the name we wrote";
  EXPECT_EQ(run.text("PlinthTestContainerRoundTrip(\"bytes\"; \"report.docx\")"),
            "[FILE, FNAM] best=FILE name=report.docx size=-1x-1");
  // Only the ending counts: a JPEG name whose bytes are no image is stored as a file,
  // a PICT name as a PICT stream even without a size.
  EXPECT_EQ(run.text("PlinthTestContainerRoundTrip(\"bytes\"; \"broken.jpg\")"),
            "[FILE, FNAM] best=FILE name=broken.jpg size=-1x-1");
  EXPECT_EQ(run.text("PlinthTestContainerRoundTrip(\"bytes\"; \"old.pict\")"),
            "[PICT, FNAM] best=PICT name=old.pict size=-1x-1");
}

TEST_F(Containers, StreamsAreReadToTheGivenLengthOrToTheirEnd) {
  // A stream shorter than its length is no container padded with zeros but an error.
  EXPECT_EQ(run.text("PlinthTestContainerRoundTrip(\"short\"; \"s.bin\")"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"), "The content ended after 3 of its declared 6 bytes");
  fmhost::Evaluation whole = run.session().evaluate("PlinthTestBuildContainer(\"long\"; \"l.bin\")");
  ASSERT_EQ(whole.error, 0);
  EXPECT_EQ(whole.value.container().find(fmhost::QuadChar::fromString("FILE"))->bytes.size(), 20000u);
}

TEST_F(Containers, FileNamesRoundTripThroughBothDecoders) {
  for (const std::string name : {"Ελληνικά.txt", "Привет мир.docx", "日本語のファイル.pdf", "한국어 문서.txt",
                                 "smile 😀 ok.bin", "Ünïcödé ÆØÅ ßœ.rtf", "ᚠᛇᚻ ខ្មែរ ئۇيغۇر.txt", "中文 文件 ok.txt"}) {
    fmhost::Evaluation built = run.session().evaluate("PlinthTestBuildContainer(\"bytes\"; \"" + name + "\")");
    ASSERT_EQ(built.error, 0) << name;
    EXPECT_EQ(built.value.asText().toUtf8(), name) << "stand-in decoder";
    EXPECT_EQ(run.text("PlinthTestContainerRoundTrip(\"bytes\"; \"" + name + "\")"),
              "[FILE, FNAM] best=FILE name=" + name + " size=-1x-1")
        << "hosted decoder";
  }
  // Characters whose every compressed form holds a separator byte cannot be
  // stored; they become '_' rather than cutting the name short.
  EXPECT_EQ(run.text("PlinthTestContainerRoundTrip(\"bytes\"; \"a/b ក耀.txt\")"),
            "[FILE, FNAM] best=FILE name=a_b __.txt size=-1x-1");
  const std::string longName = std::string(296, 'n') + ".txt";
  fmhost::Evaluation built = run.session().evaluate("PlinthTestBuildContainer(\"bytes\"; \"" + longName + "\")");
  const auto *fnam = built.value.container().find(fmhost::QuadChar::fromString("FNAM"));
  ASSERT_TRUE(fnam && fnam->bytes.size() > 10);
  EXPECT_EQ(fnam->bytes[10], 44) << "the length byte holds 300 mod 256";
  EXPECT_EQ(built.value.asText().toUtf8(), longName);
  // 47 and 128 are the separator's byte values; the length byte must not count as one.
  for (size_t length : {47u, 128u}) {
    const std::string name(length, 'k');
    EXPECT_EQ(run.text("PlinthTestContainerRoundTrip(\"bytes\"; \"" + name + "\")"),
              "[FILE, FNAM] best=FILE name=" + name + " size=-1x-1");
  }
}

TEST_F(Containers, ContainerArgumentsReadStreamsAndNames) {
  const std::string path = fileWith("report.docx", std::string("\xFF\x00\x7F\x80tail", 8));
  EXPECT_EQ(run.text("PlinthTestContainerInfo(Container(\"" + path + "\"))"),
            "[FILE, FNAM] best=FILE name=report.docx size=-1x-1");
  EXPECT_EQ(run.text("PlinthTestFirstBytes(Container(\"" + path + "\"))"), "255,0,127,128");
  EXPECT_EQ(run.text("PlinthTestConsume(Container(\"" + path + "\"))"), "8");
  // A block read lands at the offset asked for and nowhere else; a count beyond the
  // buffer is refused before anything is copied.
  const std::string refused = " | Unable to read binary data.";
  EXPECT_EQ(run.text("PlinthTestReaderWalk(Container(\"" + path + "\"))"),
            "8 8 3:0,255,0,127,0 0 5 0 -1 -1 255 -1" + refused + refused + refused + refused);
  EXPECT_EQ(run.text("PlinthTestContainerInfo(\"\")"), "null");
  EXPECT_EQ(run.text("PlinthTestContainerInterface(Container(\"" + path + "\"))"),
            "FMBinary [FILE, FNAM] best=FILE name=report.docx");
  EXPECT_EQ(run.text("PlinthTestContainerInterface(\"size:0,0¶file:" + path + "\")"),
            "FileReference [FILE] best=FILE name=report.docx");

  fmhost::Evaluation added = run.session().evaluate("PlinthTestAddStream(Container(\"" + path + "\"); \"TEXT\"; \"hi\")");
  ASSERT_EQ(added.error, 0);
  EXPECT_EQ(streamTypes(added.value), (std::set<std::string>{"FILE", "FNAM", "TEXT"}));
  // A stream type is replaced, not added twice.
  fmhost::Evaluation replaced = run.session().evaluate("PlinthTestAddStream(Container(\"" + path + "\"); \"FILE\"; \"new\")");
  EXPECT_EQ(replaced.value.container().count(), 2);
  EXPECT_EQ(replaced.value.container().find(fmhost::QuadChar::fromString("FILE"))->bytes,
            (std::vector<uint8_t>{'n', 'e', 'w'}));
}

TEST_F(Containers, ImagesFromPixelsAreEncodedAsTheirNameSays) {
  // A transparent image still becomes JPEG when its name asks for it; PNG keeps
  // the transparency and gets a JPEG preview.
  for (const auto &[name, expected] :
       {std::pair{"photo", "[FNAM, JPEG, SIZE] best=JPEG name=photo.jpg size=3x2"},
        std::pair{"", "[FNAM, JPEG, SIZE] best=JPEG name=image.jpg size=3x2"},
        std::pair{"x.png", "[FNAM, PNGf, JPEG, SIZE] best=PNGf name=x.png size=3x2"}}) {
    EXPECT_EQ(run.text(std::string("PlinthTestContainerRoundTrip(\"alpha\"; \"") + name + "\")"), expected) << name;
  }
  fmhost::Evaluation photo = run.session().evaluate("PlinthTestBuildContainer(\"alpha\"; \"photo\")");
  const auto *jpeg = photo.value.container().find(fmhost::QuadChar::fromString("JPEG"));
  ASSERT_TRUE(jpeg && jpeg->bytes.size() > 2);
  EXPECT_EQ(jpeg->bytes[0], 0xFF);
  EXPECT_EQ(jpeg->bytes[1], 0xD8);

  EXPECT_EQ(run.text("PlinthTestBuildContainer(\"alpha\"; \"notes.docx\")"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"), "File notes.docx is not an image");
  EXPECT_EQ(run.text("PlinthTestBuildContainer(\"image\"; \"wide.png\")"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"), "Image dimension(s) exceed maximum of 32767 pixels");
}

TEST_F(Containers, ContainersWithoutAFileNameAreNamedAfterTheirBestStream) {
  EXPECT_EQ(run.text("PlinthTestUnnamedInput(\"JPEG\")"), "Untitled.jpg|3|null|abc");
  EXPECT_EQ(run.text("PlinthTestUnnamedInput(\"PNGf\")"), "Untitled.png|3|null|abc");
  EXPECT_EQ(run.text("PlinthTestUnnamedInput(\"FILE\")"), "Untitled.unknown|3|null|abc");
  // A type without a known MIME type falls back to the JPEG name.
  EXPECT_EQ(run.text("PlinthTestUnnamedInput(\"TEXT\")"), "Untitled.jpg|3|null|abc");
}

} // namespace
