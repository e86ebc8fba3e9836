// An XML entry of a workbook parsed as it inflates, with expat. Names reach
// the handler without their namespace prefix. A document type declaration
// (the carrier of entity expansion and external entities) is refused, as
// are elements nested past any sane depth and a single markup token too
// long to be real, so that parsing stays bounded in time and memory.
#ifndef RUVO_LISTS_WORKBOOK_XML_STREAM_H
#define RUVO_LISTS_WORKBOOK_XML_STREAM_H

#include <cstddef>
#include <string>

namespace ruvo_lists {
namespace workbook {

class ZipEntries;

// What a part's reader does with the elements and texts it is given.
// `attributes` runs name, value, name, value, ..., nullptr. A handler may
// throw; parsing then stops and the exception reaches parseEntry's caller.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void start(const char* name, const char** attributes) = 0;
  virtual void end(const char* name) = 0;
  virtual void text(const char* text, std::size_t size) = 0;
  // True once the handler has read what it needs; parsing then stops.
  virtual bool done() const { return false; }
};

// The value of the attribute whose name (without prefix) is `name`, or
// nullptr.
const char* attribute(const char** attributes, const char* name);

// Parses the entry `entry` of `zip` into `handler`. Throws Fault when it is
// not well-formed XML or breaks the bounds above, and whatever the handler
// throws.
void parseEntry(const ZipEntries& zip, const std::string& entry,
                XmlHandler& handler);

}  // namespace workbook
}  // namespace ruvo_lists

#endif  // RUVO_LISTS_WORKBOOK_XML_STREAM_H
