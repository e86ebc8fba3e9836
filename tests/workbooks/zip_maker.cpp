/*
 * Builds ZIP archives in memory and wraps given XML in the few parts a workbook needs. Each item
 * is first packed into its checksum, true size and stored or deflated bytes. The archive then
 * grows item by item, local header before data, while the matching central directory entries
 * gather in a second string that is appended at the end. The two workbook makers only compose item
 * lists and pass them on to the ZIP maker.
 */
#include "zip_maker.h"

#include <zlib.h>

#include <stdexcept>

namespace {

// Appends the low `bytes` bytes of `value`, least significant first, as ZIP wants: 0x04034b50 in 4
// bytes becomes 50 4B 03 04, "PK" and two control bytes. Higher bytes are dropped silently.
void put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// `crc` and `size` describe the content before compression, `data` the bytes that go into the
// archive.
struct Packed {
  std::string data;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
};

// Feeds the same text `repeat` times to the checksum and the compressor, so a deflated item with a
// huge content never exists in memory at full size. A stored item does.
Packed pack(const ZipItem& item) {
  Packed packed;
  packed.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
  for (std::uint64_t i = 0; i < item.repeat; ++i)
    packed.crc = static_cast<std::uint32_t>(
        crc32(packed.crc, reinterpret_cast<const Bytef*>(item.text.data()),
              static_cast<uInt>(item.text.size())));
  packed.size = item.text.size() * item.repeat;
  if (item.stored) {
    for (std::uint64_t i = 0; i < item.repeat; ++i) packed.data += item.text;
    return packed;
  }
  z_stream z{};
  // Negative window bits ask zlib for a raw deflate stream, without the zlib header and trailer,
  // which is the form a ZIP entry holds.
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  char buffer[1 << 16];
  // Runs one pass more than `repeat`: the last one adds no input and only finishes the stream.
  // With `repeat` 2, passes 0 and 1 feed the text and pass 2 flushes; with 0, the result is a
  // valid empty stream.
  for (std::uint64_t i = 0; i <= item.repeat; ++i) {
    const bool last = i == item.repeat;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(item.text.data()));
    z.avail_in = last ? 0 : static_cast<uInt>(item.text.size());
    // A completely filled buffer may mean that more output is waiting, so the loop goes on until
    // some room is left and the input is used up.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      packed.data.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0 || z.avail_in > 0);
  }
  deflateEnd(&z);
  return packed;
}

}  // namespace

std::string makeZip(const std::vector<ZipItem>& items) {
  std::string out, directory;
  for (const ZipItem& item : items) {
    const Packed packed = pack(item);
    // Only the uncompressed size can be made to lie; checksum and compressed size stay true.
    const std::uint64_t claimed =
        item.claimedSize ? item.claimedSize : packed.size;
    const std::uint16_t method = item.stored ? 0 : 8;
    // Taken before the local header is appended, since the directory entry must point to that
    // header's first byte.
    const std::size_t offset = out.size();
    // Both headers share most fields in the same order, so one loop writes them; the extra ones
    // are for the directory only.
    for (std::string* header : {&out, &directory}) {
      const bool central = header == &directory;
      put(*header, central ? 0x02014b50 : 0x04034b50, 4);
      if (central) put(*header, 20, 2);  // made by
      put(*header, 20, 2);               // needed
      put(*header, 0, 2);                // flags
      put(*header, method, 2);
      put(*header, 0, 4);  // time and date
      put(*header, packed.crc, 4);
      put(*header, packed.data.size(), 4);
      put(*header, claimed, 4);
      put(*header, item.name.size(), 2);
      put(*header, 0, 2);  // extra
      if (central) {
        put(*header, 0, 2);  // comment
        put(*header, 0, 2);  // disk
        put(*header, 0, 2);  // internal attributes
        put(*header, 0, 4);  // external attributes
        put(*header, offset, 4);
      }
      *header += item.name;
    }
    out += packed.data;
  }
  // The end record below needs the directory's position, so it is taken before the directory is
  // appended.
  const std::size_t start = out.size();
  out += directory;
  put(out, 0x06054b50, 4);
  put(out, 0, 4);
  // The entries on this disk, then the entries in total; they are the same in an archive of one
  // piece.
  put(out, items.size(), 2);
  put(out, items.size(), 2);
  put(out, directory.size(), 4);
  put(out, start, 4);
  put(out, 0, 2);
  return out;
}

std::string makeXlsx(const std::string& sheetXml,
                     const std::string& sharedStrings) {
  const std::string ns =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::vector<ZipItem> items = {
      {"[Content_Types].xml", "<Types/>"},
      {"xl/workbook.xml", "<workbook xmlns:r=\"" + ns +
                              "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                              "r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Type=\"" + ns +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship "
           "Id=\"rId2\" Type=\"" +
           ns +
           "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
           "</Relationships>"},
      {"xl/worksheets/sheet1.xml", sheetXml}};
  if (!sharedStrings.empty())
    items.push_back({"xl/sharedStrings.xml", sharedStrings});
  return makeZip(items);
}

std::string makeOds(const std::string& tables) {
  // OpenDocument wants "mimetype" as the first entry and uncompressed, so that the type can be
  // read at a fixed place.
  return makeZip(
      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", 1, true},
       {"content.xml",
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
        "<office:body><office:spreadsheet>" +
            tables +
            "</office:spreadsheet></office:body></office:document-content>"}});
}
