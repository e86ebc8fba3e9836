#include "xml_stream.h"

#include <expat.h>

#include <cstring>
#include <exception>
#include <memory>

#include "cell_text.h"
#include "zip_entries.h"

namespace ruvo_lists {
namespace workbook {

namespace {

// Names are matched without their prefix ("x:c" is "c"): workbooks of one
// kind use one namespace for the names read, and expat's namespace
// processing would cost a good part of the parse.
constexpr char kSeparator = ':';

// Workbook parts nest a dozen levels deep; rich text in a cell a few more.
constexpr int kMaxDepth = 256;
// The longest run of bytes with no element, end or text in it: a start tag
// or comment that expat must hold whole.
constexpr std::size_t kMaxTokenBytes = 16u << 20;

const char* localName(const char* name) {
  const char* local = std::strrchr(name, kSeparator);
  return local ? local + 1 : name;
}

struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// Carries the state the expat callbacks share.
class Session {
 public:
  Session(XmlHandler& handler, const std::string& entry)
      : m_handler(handler),
        m_entry(entry),
        m_parser(XML_ParserCreate(nullptr)) {
    if (!m_parser) throw std::bad_alloc();
    XML_Parser parser = m_parser.get();
    XML_SetUserData(parser, this);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetStartDoctypeDeclHandler(parser, &Session::onDoctype);
    XML_SetEntityDeclHandler(parser, &Session::onEntity);
    XML_SetElementHandler(parser, &Session::onStart, &Session::onEnd);
    XML_SetCharacterDataHandler(parser, &Session::onText);
    XML_SetCommentHandler(parser, &Session::onComment);
    XML_SetProcessingInstructionHandler(parser, &Session::onInstruction);
  }

  // False once parsing has stopped because the handler is done.
  bool feed(const char* data, std::size_t size, bool last) {
    m_sinceEvent += size;
    const XML_Status status =
        XML_Parse(m_parser.get(), data, static_cast<int>(size), last);
    if (m_error) std::rethrow_exception(m_error);
    if (m_stopped) return false;
    if (status != XML_STATUS_OK) {
      throw Fault("has an entry \"" + m_entry +
                  "\" that is not well-formed XML (line " +
                  std::to_string(XML_GetCurrentLineNumber(m_parser.get())) +
                  ": " + XML_ErrorString(XML_GetErrorCode(m_parser.get())) +
                  ")");
    }
    if (m_sinceEvent > kMaxTokenBytes)
      throw Fault("has an entry \"" + m_entry +
                  "\" with a single XML token of more than 16 MiB; refused");
    return true;
  }

 private:
  static Session& of(void* data) { return *static_cast<Session*>(data); }

  // Called from inside expat: nothing may unwind through its C frames, so
  // a failure is kept and parsing stopped.
  template <typename Call>
  void guarded(Call&& call) {
    if (m_error || m_stopped) return;
    m_sinceEvent = 0;
    try {
      call();
      if (m_handler.done()) {
        m_stopped = true;
        XML_StopParser(m_parser.get(), XML_FALSE);
      }
    } catch (...) {
      m_error = std::current_exception();
      XML_StopParser(m_parser.get(), XML_FALSE);
    }
  }

  void refuse(const char* what) {
    guarded([&] {
      throw Fault("has an entry \"" + m_entry + "\" that declares " + what +
                  ", which a workbook never needs; refused (entity "
                  "expansion and external entities are not read)");
    });
  }

  static void onDoctype(void* data, const XML_Char*, const XML_Char*,
                        const XML_Char*, int) {
    of(data).refuse("a document type");
  }
  static void onEntity(void* data, const XML_Char*, int, const XML_Char*, int,
                       const XML_Char*, const XML_Char*, const XML_Char*,
                       const XML_Char*) {
    of(data).refuse("an entity");
  }
  static void onStart(void* data, const XML_Char* name,
                      const XML_Char** attributes) {
    Session& session = of(data);
    session.guarded([&] {
      if (++session.m_depth > kMaxDepth)
        throw Fault("has an entry \"" + session.m_entry +
                    "\" with elements nested more than " +
                    std::to_string(kMaxDepth) + " deep; refused");
      session.m_handler.start(localName(name), attributes);
    });
  }
  static void onEnd(void* data, const XML_Char* name) {
    Session& session = of(data);
    session.guarded([&] {
      --session.m_depth;
      session.m_handler.end(localName(name));
    });
  }
  static void onText(void* data, const XML_Char* text, int size) {
    Session& session = of(data);
    session.guarded(
        [&] { session.m_handler.text(text, static_cast<std::size_t>(size)); });
  }
  static void onComment(void* data, const XML_Char*) {
    of(data).guarded([] {});
  }
  static void onInstruction(void* data, const XML_Char*, const XML_Char*) {
    of(data).guarded([] {});
  }

  XmlHandler& m_handler;
  const std::string& m_entry;
  std::unique_ptr<XML_ParserStruct, ParserDeleter> m_parser;
  std::exception_ptr m_error;
  bool m_stopped = false;
  int m_depth = 0;
  std::size_t m_sinceEvent = 0;
};

}  // namespace

const char* attribute(const char** attributes, const char* name) {
  for (; attributes && *attributes; attributes += 2)
    if (std::strcmp(localName(*attributes), name) == 0) return attributes[1];
  return nullptr;
}

void parseEntry(const ZipEntries& zip, const std::string& entry,
                XmlHandler& handler) {
  Session session(handler, entry);
  bool open = true;
  zip.read(entry, [&](const char* data, std::size_t size) {
    open = session.feed(data, size, false);
    return open;
  });
  if (open) session.feed(nullptr, 0, true);
}

}  // namespace workbook
}  // namespace ruvo_lists
