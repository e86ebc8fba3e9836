// The encodings lists are written in: every character each can hold goes
// there and back, and the first it cannot is found.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "OvTagArray.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/text_encoding.h"

namespace {

using ruvo_lists::appendEncoded;
using ruvo_lists::Encoding;

// Each byte is decoded to UTF-8, encoded again and compared with the original. The npos result
// means that the whole text was converted, in either direction.
TEST(Encodings, EverySingleByteCharacterGoesThereAndBack) {
  for (Encoding encoding : {Encoding::kCp1252, Encoding::kLatin1}) {
    int held = 0;
    for (int byte = 0; byte < 256; ++byte) {
      const std::string original(1, static_cast<char>(byte));
      std::string utf8, back;
      if (ruvo_lists::textToUtf8(original, encoding, utf8) != std::string::npos)
        continue;  // one of Windows-1252's five undefined bytes
      ASSERT_EQ(appendEncoded(utf8.data(), utf8.size(), encoding, back),
                std::string::npos)
          << ruvo_lists::encodingName(encoding) << " byte " << byte;
      EXPECT_EQ(back, original);
      ++held;
    }
    // The count keeps the test from passing when the loop skips too much: 256 - 5 = 251 for
    // Windows-1252, and all 256 for Latin-1.
    EXPECT_EQ(held, encoding == Encoding::kCp1252 ? 251 : 256);
  }
}

TEST(Encodings, TheFirstCharacterThatCannotBeHeldIsFound) {
  struct Case {
    Encoding encoding;
    std::string text;
    // A byte offset into the UTF-8 text, not a count of characters.
    std::size_t at;
  };
  // In the first text "m" takes byte 0, the superscript three bytes 1 and 2, and "/h " bytes 3 to
  // 5, so Omega begins at 6 although it is the sixth character. The degree sign is a literal of
  // its own because the "C" after it would otherwise be read as another hex digit of the escape.
  const Case cases[] = {
      {Encoding::kCp1252, "m\xC2\xB3/h \xCE\xA9", 6},  // Omega
      {Encoding::kCp1252, "\xC2\x81", 0},              // a C1 control
      {Encoding::kLatin1,
       "\xC2\xB0"
       "C \xE2\x82\xAC",
       4},  // the euro
      {Encoding::kLatin1, "\xF0\x9F\x98\x80", 0},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(appendEncoded(c.text.data(), c.text.size(), c.encoding, out),
              c.at)
        << c.text;
  }
}

TEST(Encodings, Utf16LeHoldsEveryCharacterWithSurrogatePairsPastTheBmp) {
  const std::string text = "a\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, euro, emoji
  std::string out;
  ASSERT_EQ(appendEncoded(text.data(), text.size(), Encoding::kUtf16Le, out),
            std::string::npos);
  // The length 8 is given because the bytes hold zeros, at which a plain C string would end. The
  // emoji U+1F600 becomes the pair D83D DE00, each half stored low byte first.
  EXPECT_EQ(out, std::string("a\0\xAC\x20\x3D\xD8\x00\xDE", 8));
}

// A list written in UTF-16LE reads back as the UTF-8 list it stands for.
TEST(Encodings, AUtf16ListIsTheUtf8ListConverted) {
  OvTagArray tags;
  tags.SetTagCount(2);
  tags[0].SetModelName("feed.flow");
  tags[0].SetUnits("m\xC2\xB3/h");
  tags[1].SetModelName("\xF0\x9F\x98\x80");
  ruvo_lists::ListWriting utf8, utf16;
  utf16.encoding = Encoding::kUtf16Le;
  std::ostringstream a, b;
  ruvo_lists::writeTagList(a, tags, utf8, "tags");
  ruvo_lists::writeTagList(b, tags, utf16, "tags");
  EXPECT_EQ(b.str().compare(0, 2, "\xFF\xFE"), 0);
  // UTF-8 is named here on purpose: the FF FE mark alone has to make the reader take UTF-16LE.
  EXPECT_EQ(ruvo_lists::decodeList("list", b.str(), Encoding::kUtf8), a.str());
}

// Without a mark, UTF-16LE is read only when named; a mark wins over the
// name.
TEST(Encodings, Utf16LeWithoutAMarkIsReadWhenNamed) {
  // Three units, "M", U+00B3 and a line feed; the length 6 keeps the zero bytes.
  const std::string le("M\0\xB3\0\n\0", 6);
  EXPECT_EQ(ruvo_lists::decodeList("list", std::string(le), Encoding::kUtf16Le),
            "M\xC2\xB3\n");
  EXPECT_EQ(
      ruvo_lists::decodeList("list", "\xEF\xBB\xBFM\n", Encoding::kUtf16Le),
      "M\n");
  // Named as UTF-8, the same bytes are refused, since B3 without a lead byte is not valid UTF-8.
  EXPECT_THROW(ruvo_lists::decodeList("list", std::string(le), Encoding::kUtf8),
               ruvo_lists::DataError);
}

TEST(Encodings, NamesInTheirUsualSpellings) {
  const std::pair<const char*, Encoding> names[] = {
      {"UTF-8", Encoding::kUtf8},          {"utf8", Encoding::kUtf8},
      {"Windows-1252", Encoding::kCp1252}, {"CP1252", Encoding::kCp1252},
      {"ISO-8859-1", Encoding::kLatin1},   {"latin1", Encoding::kLatin1},
      {"UTF-16LE", Encoding::kUtf16Le},    {"utf-16", Encoding::kUtf16Le}};
  for (const auto& [name, encoding] : names)
    EXPECT_EQ(ruvo_lists::encodingNamed(name), encoding) << name;
  // An unknown name is a UsageError, not the DataError that a faulty list gives.
  EXPECT_THROW(ruvo_lists::encodingNamed("utf-32"), ruvo_lists::UsageError);
}

}  // namespace
